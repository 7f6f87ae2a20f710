// TfrmBrowse: the browsed folder, the drive picker, the folder tree, the file
// list and the wildcard.

#include "frmbrowse.h"

#include "browselisting.h"
#include "browsepaths.h"
#include "frmwildcard.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "platform/drives.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Each tree item carries its folder's path (bytes, as the file system names
// it) and whether its sub-folders have been listed.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

std::string itemPath(const QTreeWidgetItem* item)
{
    return item->data(0, kPathRole).toByteArray().toStdString();
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void TfrmBrowse::setFolder(const std::string& folder)
{
    openFolder(NormalFolder(folder, folder_.empty() ? HomeFolder() : folder_));
}

void TfrmBrowse::openFolder(const std::string& folder)
{
    folder_ = folder;
    selectedName_.clear();
    showFolder();
    DirectoryListBox1Change();
    // A drive that is not ready lists nothing: the picker, the tree and the
    // label go back to the folder the list still shows, so that they never
    // disagree with it.
    if (!listedFolder_.empty() && folder_ != listedFolder_) {
        folder_ = listedFolder_;
        showFolder();
    }
}

void TfrmBrowse::showFolder()
{
    Label1->setText(QString::fromStdString(folder_));
    syncDriveCombo();
    rebuildTree();
}

// The picker lists the drive map as it stands and shows the drive holding
// the browsed folder (none when the folder lies outside every drive).
void TfrmBrowse::syncDriveCombo()
{
    const QSignalBlocker quiet(DriveComboBox1);
    DriveComboBox1->clear();
    const std::optional<Drive> holder = DriveMap::driveOf(folder_);
    for (const Drive& drive : DriveMap::drives()) {
        DriveComboBox1->addItem(QString::fromStdString(DriveMap::entryText(drive)), QChar::fromLatin1(drive.letter));
        if (holder && holder->letter == drive.letter)
            DriveComboBox1->setCurrentIndex(DriveComboBox1->count() - 1);
    }
    if (!holder)
        DriveComboBox1->setCurrentIndex(-1);
}

void TfrmBrowse::DriveComboBox1Change(int index)
{
    if (index < 0)
        return;
    const char letter = static_cast<char>(DriveComboBox1->itemData(index).toChar().toLatin1());
    if (const std::optional<Drive> drive = DriveMap::find(letter))
        openFolder(NormalFolder(drive->root));
}

QTreeWidgetItem* TfrmBrowse::addTreeItem(QTreeWidgetItem* parent, const std::string& path, const QString& text)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(DirectoryListBox1);
    item->setText(0, text);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    item->setData(0, kPathRole, QByteArray::fromStdString(path));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// Sub-folders are listed when an item first opens, so a deep tree costs
// nothing until the user goes into it.
void TfrmBrowse::fillTreeItem(QTreeWidgetItem* item)
{
    if (item->data(0, kFilledRole).toBool())
        return;
    item->setData(0, kFilledRole, true);
    const std::string path = itemPath(item);
    const std::vector<std::string> names = SubFolders(path);
    for (const std::string& name : names)
        addTreeItem(item, JoinPath(path, name), QString::fromStdString(name));
    if (names.empty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// The tree starts at the root of the browsed folder's drive ("/" outside
// every drive) and is open down to the browsed folder. A folder on the way
// that the tree does not list (a hidden one) is shown all the same.
void TfrmBrowse::rebuildTree()
{
    const QSignalBlocker quiet(DirectoryListBox1);
    DirectoryListBox1->clear();
    const std::optional<Drive> drive = DriveMap::driveOf(folder_);
    const std::string root = drive ? NormalFolder(drive->root) : std::string(1, kPathDelim);
    QTreeWidgetItem* item = addTreeItem(nullptr, root, QString::fromStdString(root));
    std::string path = root;
    const std::string below = folder_.size() > root.size() ? folder_.substr(root.size()) : std::string();
    size_t start = 0;
    while (start < below.size()) {
        size_t end = below.find(kPathDelim, start);
        if (end == std::string::npos)
            end = below.size();
        if (end > start) {
            fillTreeItem(item);
            item->setExpanded(true);
            const std::string name = below.substr(start, end - start);
            path = JoinPath(path, name);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount() && !next; ++i)
                if (itemPath(item->child(i)) == path)
                    next = item->child(i);
            item = next ? next : addTreeItem(item, path, QString::fromStdString(name));
        }
        start = end + 1;
    }
    fillTreeItem(item);
    item->setExpanded(true);
    DirectoryListBox1->setCurrentItem(item);
    DirectoryListBox1->scrollToItem(item);
}

void TfrmBrowse::DirectoryListBox1DblClick(QTreeWidgetItem* item)
{
    const std::string path = itemPath(item);
    if (path != folder_)
        openFolder(path);
}

// Lists the browsed folder afresh: a drive that is not ready leaves the list
// as it was; otherwise the marks go and the grid is filled and re-sorted by
// the sort last chosen, in its current direction.
void TfrmBrowse::DirectoryListBox1Change()
{
    const QVariant letter = DriveComboBox1->currentData();
    try {
        if (letter.isValid() && !IsDriveValid(static_cast<char>(letter.toChar().toLatin1())))
            return;
    } catch (const std::invalid_argument&) {
        return;
    }
    btDeleteFiles->setEnabled(false);
    dropMarks();
    folderTotal_ = 0;
    int rows = 0;
    {
        const WaitCursor hourglass;
        FileListBox1 = ListedFiles(folder_, wildcard_);
        listedFolder_ = folder_;
        BrowseFill fill = FillBrowseGrid(grid->model(), folder_, FileListBox1);
        rows = fill.rowsWritten;
        listed_ = std::move(fill.identities);
        folderTotal_ = fill.total;
        grid->refresh();
        userSort = false;
        Sortbyname1Click(checkedSort_);
        userSort = true;
    }
    // The buttons that act on the current file would do nothing on the one
    // empty row of a folder without files.
    for (QPushButton* button : {btDetails, btLaunch, btView, btMark})
        button->setEnabled(rows > 0);
    pnlScan->setText(QString::fromStdString("Number of files : " + std::to_string(rows)));
    pnlSize->setText(QString::fromStdString("Total size : " + FormatThousands(folderTotal_)));
    selectListedName();
}

void TfrmBrowse::selectListedName()
{
    if (selectedName_.empty())
        return;
    for (int row = 1; row < grid->rowCount(); ++row)
        if (grid->cell(BrowseName, row) == selectedName_) {
            grid->setCurrentRow(row);
            return;
        }
}

void TfrmBrowse::setWildcard(const std::string& wildcard)
{
    wildcard_ = wildcard;
    pnlWild->setText(QString::fromStdString("Wildcard : " + wildcard_));
    DirectoryListBox1Change();
}

bool TfrmBrowse::applyFileName(const std::string& text)
{
    if (text.empty() || SameNameWithoutCase(text, selectedName_))
        return true;
    const FileNameParts parts = SplitFileNameText(text, folder_);
    if (!isFolder(parts.folder))
        return false;
    if (parts.folder != folder_)
        openFolder(parts.folder);
    if (HasWildcard(parts.name)) {
        setWildcard(parts.name);
        return true;
    }
    if (parts.name.empty())
        return true;
    DirEntry entry;
    if (!lookupEntry(JoinPath(folder_, parts.name), faAnyFile & ~faDirectory, entry))
        return false;
    selectedName_ = parts.name;
    if (std::find(FileListBox1.begin(), FileListBox1.end(), parts.name) == FileListBox1.end())
        setWildcard(parts.name);
    else
        selectListedName();
    return true;
}

void TfrmBrowse::pnlScanClick()
{
    TfrmWildCard dialog(this);
    dialog.setWildcard(wildcard_);
    if (dialog.exec() == QDialog::Accepted)
        setWildcard(dialog.wildcard());
    pnlWild->setText(QString::fromStdString("Wildcard : " + wildcard_));
}
