/*
 * Builds and drives the tray program's main form. The constructor wires the icon's clicks and a
 * fixed drives submenu; at the start and at each click the desktop folder is reread, the menu's
 * tail is rebuilt and the menu pops up. Desktop and drive entries carry their position, which the
 * click handlers check against the current listing and drive map before handing a path to the
 * opener. A failed open hides the menu and shows an error box, and Exit hides the icon and then
 * quits through the seams.
 */
#include "traymenu/tform1.h"

#include "platform/dirlist.h"
#include "platform/fileops.h"
#include "traymenu/desktopmenutext.h"
#include "traymenu/tformabout.h"
#include "traymenu/tpgtrayicon95.h"
#include "traymenu/traylineini.h"
#include "traymenu/traypicture.h"
#include "widgets/messages.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

constexpr const char* kHint = "Trayline - Click to see all Desktop Files";

const char* const kHelpMessages[] = {
    "Welcome to Trayline32! The icon for Trayline is down in your System Tray, (down by the clock on your "
    "TaskBar). Click it to bring up the Trayline menu.",
    "Trayline32 shows you all of the files and shortcuts on your desktop in menu form, so you can access them "
    "without minimizing all your applications. Also access all your drives instantly. Try it out! Just click on "
    "the little desktop icon down in your system tray.",
    "When you click on the DRIVES item, you will see a list of all your drives and the amount of free space on "
    "each drive. Click on the drive (\"D:\") to launch Explorer and view all the files on that drive. These help "
    "messages will not appear again.",
};

// True for names ending in ".desktop" with at least one character before it: "a.desktop" passes,
// while ".desktop" alone and "a.DESKTOP" do not.
bool isLauncherName(const std::string& name)
{
    static const std::string suffix = ".desktop";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// seams_ is moved in first and the later initialisers read from it, so it must stay declared
// before Tray_, FileListBox1_ and freeSpace_; after the move seams_.icon is empty, because the
// icon now belongs to Tray_.
TForm1::TForm1(TraySeams seams, QWidget* parent)
    : QWidget(parent), seams_(std::move(seams)),
      Tray_(new TPGTrayIcon95(std::move(seams_.icon), seams_.doubleClickMs, this)), Pop1_(new QMenu(this)),
      FileListBox1_(seams_.desktopFolder), freeSpace_(seams_.readFreeSpace, seams_.freeSpaceLimit)
{
    setWindowTitle(QStringLiteral("Trayline32"));
    Pop1_->setObjectName(QStringLiteral("Pop1"));

    QAction* about = Pop1_->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, &TForm1::About1Click);
    Pop1_->addSeparator()->setObjectName(QStringLiteral("N1"));
    auto* drives = new QMenu(QStringLiteral("&Drives"), Pop1_);
    Drives1_ = Pop1_->addMenu(drives);
    Drives1_->setObjectName(QStringLiteral("Drives1"));
    // At least kDriveEntries entries exist, and more when the map is longer: 3 drives give 10
    // entries with 7 hidden, and 12 drives give 12. BuildMenu only sets their text and visibility
    // and never adds or removes them.
    const std::size_t entries = std::max(kDriveEntries, seams_.drives.size());
    for (std::size_t k = 0; k < entries; ++k) {
        QAction* d = drives->addAction(QString());
        d->setObjectName(QStringLiteral("D%1").arg(k + 1));
        d->setVisible(false);
        // k is captured by value, so entry D1 always calls DriveClick(0).
        connect(d, &QAction::triggered, this, [this, k] { DriveClick(k); });
        driveEntries_.push_back(d);
    }

    Tray_->setIcon(TraylinePicture());
    Tray_->setHint(QString::fromLatin1(kHint));
    Tray_->setActive(true);
    // Single and double clicks both open the menu.
    connect(Tray_, &TPGTrayIcon95::OnClick, this, &TForm1::TrayClick);
    connect(Tray_, &TPGTrayIcon95::OnDblClick, this, &TForm1::TrayClick);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    FileListBox1_.reread();
    BuildMenu();
    Tray_->setActive(true);
    // TakeHelpVisible writes the flag back as 0, so the three boxes come one after another on the
    // first start and not again once that write succeeds.
    if (TakeHelpVisible(seams_.iniFolder))
        for (const char* message : kHelpMessages)
            ShowInfoBox(message);
}

void TForm1::TrayClick()
{
    // The position is taken before the folder is reread, so the menu opens where the click was
    // even if rereading is slow.
    const QPoint at = QCursor::pos();
    FileListBox1_.reread();
    BuildMenu();
    Pop1_->popup(at);
}

void TForm1::BuildMenu()
{
    const QList<QAction*> entries = Pop1_->actions();
    // Everything after the Drives submenu is deleted: the previous desktop entries, the separator,
    // Escape and Exit. About, N1 and Drives1 stay, and deleting the actions also drops their
    // connections.
    for (qsizetype i = entries.indexOf(Drives1_) + 1; i < entries.size(); ++i) {
        Pop1_->removeAction(entries[i]);
        delete entries[i];
    }

    const std::vector<std::string>& names = FileListBox1_.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* entry = Pop1_->addAction(DesktopCaption(names[i]));
        // The lambda keeps the index, not the name; the menu is rebuilt right after each reread,
        // so index i names names()[i] of the listing the menu shows.
        connect(entry, &QAction::triggered, this, [this, i] { DesktopItemClick(i); });
    }
    Pop1_->addSeparator();
    // Choosing it only closes the menu.
    Pop1_->addAction(QStringLiteral("Escape... (hide menu)"));
    connect(Pop1_->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &TForm1::ButtonExitClick);

    std::vector<std::string> roots;
    roots.reserve(seams_.drives.size());
    for (const Drive& d : seams_.drives)
        roots.push_back(d.root);
    // Free space is read for the roots in drive-map order, so free[k] belongs to seams_.drives[k].
    const std::vector<FileSize> free = freeSpace_.read(roots);
    for (std::size_t k = 0; k < driveEntries_.size(); ++k) {
        const bool hasDrive = k < seams_.drives.size();
        driveEntries_[k]->setText(
            hasDrive ? QString::fromStdString(DriveCaption(DriveMap::entryText(seams_.drives[k]), free[k]))
                     : QString());
        // Entries past the end of the map are emptied and hidden, so only real drives show.
        driveEntries_[k]->setVisible(hasDrive);
    }
}

void TForm1::DesktopItemClick(std::size_t position)
{
    // An index from a menu older than the current listing is ignored rather than read past the
    // end.
    if (position >= FileListBox1_.names().size())
        return;
    const std::string path = FileListBox1_.path(position);
    bool opened = false;
    {
        // The wait cursor lasts only for the open itself; its scope ends before openOrComplain, so
        // any error box comes with the normal cursor.
        const WaitCursor hourglass;
        // The file was a plain file when the menu was built; gone or replaced
        // by something else since, it is not opened. A launcher its owner may
        // execute is started as the desktop starts a trusted one; any other
        // file is opened with its registered program, never run.
        DirEntry still;
        if (lookupEntry(path, 0, still))
            opened =
                isLauncherName(path) && ownerMayExecute(path) ? seams_.opener->launch(path) : seams_.opener->open(path);
    }
    openOrComplain(path, opened);
}

void TForm1::DriveClick(std::size_t k)
{
    if (k >= seams_.drives.size())
        return;
    const std::string& root = seams_.drives[k].root;
    bool opened = false;
    {
        const WaitCursor hourglass;
        opened = seams_.opener->open(root);
    }
    openOrComplain(root, opened);
}

void TForm1::openOrComplain(const std::string& path, bool opened)
{
    if (!opened) {
        // The popup is hidden first so it does not stay open over the error box.
        Pop1_->hide();
        ShowErrorBox("Couldn't open " + path);
    }
}

void TForm1::About1Click()
{
    TFormAbout about;
    about.exec();
}

void TForm1::ButtonExitClick()
{
    // The icon leaves the notification area before quit is called, so it does not linger while the
    // loop winds down.
    Tray_->setActive(false);
    seams_.quit(0);
}
