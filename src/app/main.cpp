// Kelvane '95: the launcher first, as the main window, then the windows that
// last for the whole run; the program ends when the launcher closes.

#include "app/frmmain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvane '95"));
    QApplication::setApplicationVersion(QStringLiteral("2.7"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));

    TfrmMain frmMain;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.svg")));

    // The lasting windows follow here, in this order, each owned by the
    // launcher so that they are freed with it: the statistics window (wired
    // to its launcher button), the file viewer's find dialog and the
    // duplicate pair comparison window.

    frmMain.show();
    return app.exec();
}
