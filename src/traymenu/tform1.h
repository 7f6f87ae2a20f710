#pragma once
// Trayline32's main form: never shown, it holds the notification-area icon,
// the popup menu, the desktop's file list and the drive list, and answers
// the icon's clicks and the menu's entries.
//
// The menu Pop1: "&About", a separator, "&Drives" with one entry per drive
// (D1 to D10 always there, hidden without a drive; an eleventh drive and
// beyond get D11 ... in the same form), then one entry per desktop file, a
// separator, "Escape... (hide menu)" and "E&xit". Everything after
// "&Drives" is rebuilt at every click, with the free space of every drive.

#include "platform/drives.h"
#include "traymenu/desktoplisting.h"
#include "traymenu/freespacereader.h"
#include "traymenu/trayseams.h"

#include <QWidget>
#include <vector>

class QAction;
class QMenu;
class TPGTrayIcon95;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The fixed entries of the drives submenu.
    static constexpr std::size_t kDriveEntries = 10;

    explicit TForm1(TraySeams seams, QWidget* parent = nullptr);
    ~TForm1() override;

    // The rest of the start once the icon is up: the desktop listed, the
    // menu built, and the first-run messages while TRAYLINE.INI asks for
    // them.
    void FormCreate();
    // Any click on the icon: the menu, built afresh, at the mouse position.
    void TrayClick();
    void BuildMenu();
    // The desktop entry at this position among the desktop entries opens the
    // file at that position of the list read at the last click.
    void DesktopItemClick(std::size_t position);
    // Drive entry k (from 0) opens the drive's root folder.
    void DriveClick(std::size_t k);
    void About1Click();
    void ButtonExitClick();

    TPGTrayIcon95& Tray() { return *Tray_; }
    QMenu& Pop1() { return *Pop1_; }
    const DesktopListing& FileListBox1() const { return FileListBox1_; }

private:
    void openOrComplain(const std::string& path, bool opened);

    TraySeams seams_;
    TPGTrayIcon95* Tray_;
    QMenu* Pop1_;
    QAction* Drives1_;
    std::vector<QAction*> driveEntries_;
    DesktopListing FileListBox1_;
    FreeSpaceReader freeSpace_;
};
