// TfrmDirHog: the scans, sorting, deleting a folder, printing, the clipboard
// and browsing.

#include "frmdirhog.h"

#include "app/frmdeletefolder.h"
#include "browse/browsepaths.h"
#include "browse/frmbrowse.h"
#include "core/filehelpers.h"
#include "core/gridsort.h"
#include "platform/drives.h"
#include "widgets/dialogs.h"
#include "widgets/drivechecklist.h"
#include "widgets/listactions.h"
#include "widgets/messages.h"
#include "widgets/reports.h"
#include "widgets/scanpump.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <sys/stat.h>

namespace {

const char kAbortedText[] = "LIST INCOMPLETE ... ABORTED BY USER";
const char kDeletedText[] = "DELETED";
const char kRecycledText[] = "RECYCLED";
const char kRootRefusal[] = "You cannot delete the root folder using Kelvane 95";

} // namespace

// Size, files, sub-folders and access start largest and latest first, the
// name A to Z.
std::array<bool, 5> TfrmDirHog::sortDescending_{true, true, true, true, false};

bool TfrmDirHog::sortDescending(SortKey key)
{
    return sortDescending_[static_cast<size_t>(key)];
}

void TfrmDirHog::btTopClick()
{
    startScan(DirHogMode::MainFolders);
}

void TfrmDirHog::btAllClick()
{
    startScan(DirHogMode::AllFolders);
}

// Every scan ends with the largest folder on top.
void TfrmDirHog::startScan(DirHogMode mode)
{
    pump_->begin();
    ClearGrid();
    scan(mode);
    sortDescending_[static_cast<size_t>(SortKey::Size)] = true;
    sortGrid(SortKey::Size);
    pump_->end();
}

void TfrmDirHog::ClearGrid()
{
    DirHogScan::resetGrid(grid->model());
    grid->refresh();
    for (size_t i = 0; i < sortEntries_.size(); ++i)
        sortEntries_[i]->setChecked(i == static_cast<size_t>(SortKey::Size));
    grid->setFocus();
}

void TfrmDirHog::scan(DirHogMode mode)
{
    lb_.clear();
    listed_.clear();
    scanAborted = false;
    scan_ = std::make_unique<DirHogScan>(mode);
    scan_->setCapacitySource(capacitySource_);
    scan_->setFolderCallback([this](const std::string& folder) { pump_->setFolder(folder); });
    scan_->setPumpCallback([this] {
        pump_->pump();
        if (scanAborted)
            scan_->abortScan();
    });
    setScanning(true);
    grid->viewport()->setCursor(Qt::WaitCursor);

    ScanAllDrives();
    scan_->finish();
    // The report list: the abort line (already in it) and then the folder
    // lines from the last to the first of their text order.
    for (const FolderLine& line : scan_->lines()) {
        lb_.push_back(DirHogScan::lineText(line));
        listed_[line.path] = &line;
    }
    scan_->fillGrid(grid->model());
    grid->refresh();
    FormResize();
    pnlScan->setText(QString::fromStdString(withMisses(scan_->statusText(), scan_->misses())));

    grid->viewport()->unsetCursor();
    setScanning(false);
    if (scan_->lines().empty()) {
        ShowNothingFound(scanAborted || scan_->scanAborted());
        return;
    }
    for (QPushButton* b : {btPrint, btClip, btBrowse, btDelete})
        b->show();
}

// Hides the list buttons and locks the scan buttons and Close while a scan
// runs; puts them back after.
void TfrmDirHog::setScanning(bool on)
{
    scanning_ = on;
    btAbort->setVisible(on);
    if (on) {
        for (QPushButton* b : {btPrint, btClip, btBrowse, btDelete})
            b->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{btTop, btAll, btClose, pckDrive})
        w->setEnabled(!on);
    if (!on)
        pckDriveClick();
}

// Every ticked drive in list order: one that is not usable is passed over in
// silence, one whose root cannot be opened is reported.
void TfrmDirHog::ScanAllDrives()
{
    for (int i = 0; i < pckDrive->count(); ++i) {
        if (!pckDrive->checked(i))
            continue;
        const std::string entry = pckDrive->itemText(i);
        const char letter = entry.empty() ? '\0' : entry.front();
        if (!IsDriveValid(letter))
            continue;
        const std::optional<Drive> drive = DriveMap::find(letter);
        if (!drive || !scan_->scanRoot(drive->root))
            MessageService::show(BoxKind::Error, BoxButtons::Ok, "Can't open drive " + entry);
    }
    if (scan_->listFull())
        MessageService::show(BoxKind::Warning, BoxButtons::Ok, DirHogScan::kListFullText);
}

void TfrmDirHog::btAbortClick()
{
    scanAborted = true;
    btAbort->hide();
    pump_->setFolder({});
    pump_->showFolder();
    lb_.push_back(kAbortedText);
    ShowWarningBox(kAbortedText);
}

void TfrmDirHog::sortGrid(SortKey key)
{
    if (grid->rowCount() < 2)
        return;
    {
        const WaitCursor hourglass;
        for (QAction* entry : sortEntries_)
            entry->setChecked(false);
        GridModel& model = grid->model();
        const int last = model.rowCount() - 1;
        bool& descending = sortDescending_[static_cast<size_t>(key)];
        switch (key) {
        case SortKey::Size:
            SortGridByNumber(model, 1, last, descending, static_cast<int>(DirHogColumn::Size));
            break;
        case SortKey::Files:
            SortGridByNumber(model, 1, last, descending, static_cast<int>(DirHogColumn::Files));
            break;
        case SortKey::Subfolders:
            SortGridByNumber(model, 1, last, descending, static_cast<int>(DirHogColumn::Subfolders));
            break;
        case SortKey::Access:
            SortGridByDate(model, 1, last, descending, static_cast<int>(DirHogColumn::Access));
            break;
        case SortKey::Name:
            SortGridByText(model, 1, last, descending, static_cast<int>(DirHogColumn::Name));
            break;
        }
        descending = !descending;
        grid->refresh();
    }
    sortEntries_[static_cast<size_t>(key)]->setChecked(true);
}

// A plain click on a header cell sorts by its column; "% Used" sorts nothing.
void TfrmDirHog::gridMouseUp(int col)
{
    switch (static_cast<DirHogColumn>(col)) {
    case DirHogColumn::Size:
        sortGrid(SortKey::Size);
        break;
    case DirHogColumn::Files:
        sortGrid(SortKey::Files);
        break;
    case DirHogColumn::Subfolders:
        sortGrid(SortKey::Subfolders);
        break;
    case DirHogColumn::Access:
        sortGrid(SortKey::Access);
        break;
    case DirHogColumn::Name:
        sortGrid(SortKey::Name);
        break;
    case DirHogColumn::Share:
        break;
    }
}

// Whether the row's folder is still the folder the scan measured: a folder
// that lay inside one deleted since, or was removed or replaced (by a link,
// say), is not offered for deletion again.
bool TfrmDirHog::folderStillListed(const std::string& path) const
{
    const auto it = listed_.find(path);
    struct stat now {};
    if (it == listed_.end() || !it->second->identified || ::lstat(path.c_str(), &now) != 0 || !S_ISDIR(now.st_mode))
        return false;
    return now.st_dev == it->second->device && now.st_ino == it->second->inode;
}

void TfrmDirHog::btDeleteClick()
{
    const int row = grid->currentRow();
    if (clickRow < 1 || row < 1 || scanning_)
        return;
    const std::string size = grid->cell(static_cast<int>(DirHogColumn::Size), row);
    if (size.empty())
        return;
    const std::string path = grid->cell(static_cast<int>(DirHogColumn::Name), row);
    if (size == kDeletedText || size == kRecycledText || !folderStillListed(path)) {
        ShowErrorBox("Folder already deleted/recycled");
        return;
    }
    // Asked before the dialog and again after it, on the folder as it then
    // resolves.
    const auto refused = [](const std::string& folder) {
        switch (FolderDeletionRefusal(folder)) {
        case FolderRefusal::Root:
            ShowErrorBox(kRootRefusal);
            return true;
        case FolderRefusal::SystemFolder:
            ShowErrorBox(kSystemFolderRefusal);
            return true;
        case FolderRefusal::None:
            break;
        }
        return false;
    };
    if (refused(path))
        return;
    const FolderDeletionOutcome outcome = DeleteFolderAsked(path, this, refused);
    if (!outcome.confirmed || !outcome.tree.folderRemoved)
        return;
    // Only a folder that is gone leaves the report and reads as removed.
    const auto it = listed_.find(path);
    const std::string line = DirHogScan::lineText(*it->second);
    if (const auto at = std::find(lb_.begin(), lb_.end(), line); at != lb_.end())
        lb_.erase(at);
    grid->setCell(static_cast<int>(DirHogColumn::Size), row,
                  outcome.recycled && !outcome.wasEmpty ? kRecycledText : kDeletedText);
    grid->refresh();
}

void TfrmDirHog::btPrintClick()
{
    const std::string title = "Folder hogs on drive(s) " + TickedDriveLetters(*pckDrive, false);
    if (askPrintDialog(this))
        PrintGridReport(*grid, title);
}

void TfrmDirHog::btClipClick()
{
    CopyLinesToClipboard(lb_);
}

void TfrmDirHog::btBrowseClick()
{
    const int row = grid->currentRow();
    if (row < 1)
        return;
    TfrmBrowse::browseFolder(this, grid->cell(static_cast<int>(DirHogColumn::Name), row));
}
