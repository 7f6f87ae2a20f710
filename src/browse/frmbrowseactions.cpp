// TfrmBrowse: marks, sorting, deleting files and the folder, and running,
// viewing and inspecting a file.

#include "frmbrowse.h"

#include "browselisting.h"
#include "browsepaths.h"

#include "app/frmdeletefolder.h"
#include "app/frmreallydelete.h"
#include "core/texthelpers.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "platform/desktopopen.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"
#include "widgets/messages.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

std::string TfrmBrowse::rowPath(int row) const
{
    return JoinPath(folder_, grid->cell(BrowseName, row));
}

// The file of a data row, when it is still there as a file.
bool TfrmBrowse::rowFileExists(int row, std::string& path) const
{
    if (row < 1 || grid->cell(BrowseName, row).empty())
        return false;
    path = rowPath(row);
    DirEntry entry;
    return lookupEntry(path, faAnyFile & ~faDirectory, entry);
}

void TfrmBrowse::dropMarks()
{
    marks_.clear();
    grid->model().clearMarks();
    grid->refresh();
}

void TfrmBrowse::deleteOneFile(int row)
{
    const bool marking = !grid->marked(BrowseName, row);
    grid->setMarked(BrowseName, row, marking);
    // A row's tag counts its listed file from 1.
    const std::uint32_t tag = grid->model().tag(row);
    marks_.toggle({rowPath(row), tag > 0 && tag <= listed_.size() ? listed_[tag - 1] : FileIdentity{}}, marking);
    pnlScan->setText(QString::fromStdString(marks_.statusText()));
}

void TfrmBrowse::enableDeleteFiles()
{
    btDeleteFiles->setEnabled(marks_.count() > 0);
}

// Toggles the current row and steps down, so that a run of files is marked
// by pressing on.
void TfrmBrowse::btMarkClick()
{
    const int row = grid->currentRow();
    if (row > 0 && !grid->cell(BrowseName, row).empty()) {
        deleteOneFile(row);
        if (row < grid->rowCount() - 1)
            grid->setCurrentRow(row + 1);
    }
    enableDeleteFiles();
}

void TfrmBrowse::gridClick(int row, int col)
{
    clickRow = row;
    clickCol = col;
}

void TfrmBrowse::gridDblClick(int row, int col)
{
    gridClick(row, col);
    const int current = grid->currentRow();
    if (clickRow > 0 && current > 0 && !grid->cell(BrowseName, current).empty())
        deleteOneFile(current);
    enableDeleteFiles();
}

void TfrmBrowse::Markall1Click()
{
    {
        const WaitCursor hourglass;
        dropMarks();
        for (int row = 1; row < grid->rowCount(); ++row)
            if (!grid->cell(BrowseName, row).empty())
                deleteOneFile(row);
    }
    btDeleteFiles->setEnabled(true);
}

void TfrmBrowse::Unmarkall1Click()
{
    dropMarks();
    btDeleteFiles->setEnabled(false);
    pnlScan->setText(QString::fromStdString(marks_.statusText()));
}

// The browser stays open whatever the dialog did, and shows the folder as it
// is now.
void TfrmBrowse::btDeleteFilesClick()
{
    if (marks_.count() < 1)
        return;
    {
        TfrmReallyDelete dialog(this);
        dialog.addFiles(marks_.snapshot());
        dialog.PotentialSavings = marks_.bytes();
        dialog.exec();
    }
    DirectoryListBox1Change();
}

void TfrmBrowse::btDeleteDirectoryClick()
{
    const auto refused = [](const std::string& folder) {
        switch (FolderDeletionRefusal(folder)) {
        case FolderRefusal::Root:
            ShowErrorBox(kRootFolderRefusal);
            return true;
        case FolderRefusal::SystemFolder:
            ShowErrorBox(kSystemFolderRefusal);
            return true;
        case FolderRefusal::None:
            break;
        }
        return false;
    };
    // The browser leaves the folder before it goes, and shows the parent
    // again afterwards with the tree read afresh.
    const std::string parent = ParentFolder(folder_);
    if (DeleteFolderAsked(folder_, this, refused, [&] { openFolder(parent); }).confirmed)
        openFolder(parent);
}

void TfrmBrowse::Sortbyname1Click(BrowseSortKey key)
{
    if (grid->rowCount() < 2)
        return;
    sorting_ = true;
    {
        const WaitCursor hourglass;
        for (QAction* entry : sortEntries_)
            entry->setChecked(false);
        BrowseSortDirections::program().sort(grid->model(), key, userSort);
        sortEntries_[static_cast<std::size_t>(key)]->setChecked(true);
        checkedSort_ = key;
        grid->refresh();
    }
    sorting_ = false;
}

// A plain click on a header sorts by its column; the time column has no sort.
void TfrmBrowse::gridMouseUp(int col)
{
    if (sorting_)
        return;
    switch (col) {
    case BrowseModified:
        Sortbyname1Click(BrowseSortKey::Modified);
        break;
    case BrowseAccess:
        Sortbyname1Click(BrowseSortKey::Access);
        break;
    case BrowseSize:
        Sortbyname1Click(BrowseSortKey::Size);
        break;
    case BrowseName:
        Sortbyname1Click(BrowseSortKey::Name);
        break;
    case BrowseType:
        Sortbyname1Click(BrowseSortKey::Type);
        break;
    default:
        break;
    }
}

void TfrmBrowse::btLaunchClick()
{
    std::string path;
    if (!rowFileExists(grid->currentRow(), path))
        return;
    if (openWithDesktop(path) <= 32)
        ShowErrorBox("Couldn't run " + grid->cell(BrowseName, grid->currentRow()));
}

void TfrmBrowse::btViewClick()
{
    std::string path;
    if (!rowFileExists(grid->currentRow(), path))
        return;
    TfrmView view(this);
    view.FileName = path;
    view.exec();
}

void TfrmBrowse::Details1Click()
{
    std::string path;
    if (!rowFileExists(grid->currentRow(), path))
        return;
    TfrmDetails details(this);
    details.FileName = path;
    details.exec();
}
