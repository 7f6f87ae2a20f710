// Trayline32: an icon in the notification area whose menu reaches every file
// on the desktop and every drive with its free space.

#include "platform/drives.h"
#include "traymenu/traylineini.h"
#include "traymenu/traylinerun.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    TraySeams seams;
    seams.icon = std::make_unique<SystemTrayHost>();
    seams.doubleClickMs = QApplication::doubleClickInterval();
    seams.desktopFolder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toStdString();
    seams.drives = DriveMap::drives();
    seams.iniFolder = TraylineIniFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString());
    seams.opener = std::make_unique<DesktopOpener>();
    return RunTrayline(std::move(seams));
}
