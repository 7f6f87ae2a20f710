// TfrmClean: the scan, marks and their totals, deleting the marked files,
// sorting, printing, the clipboard, and running, viewing, inspecting and
// browsing a file.

#include "frmclean.h"

#include "app/frmreallydelete.h"
#include "browse/frmbrowse.h"
#include "core/filehelpers.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "platform/drives.h"
#include "widgets/dialogs.h"
#include "widgets/drivechecklist.h"
#include "widgets/filetypelist.h"
#include "widgets/listactions.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/reports.h"
#include "widgets/scanpump.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

const char kAbortedText[] = "LIST INCOMPLETE ... ABORTED BY USER";
constexpr int kPathColumn = static_cast<int>(CleanColumn::FileName);

} // namespace

// Size, date and access start largest and latest first, name and type A to Z.
std::array<bool, 5> TfrmClean::sortDescending_{true, true, true, false, false};

bool TfrmClean::sortDescending(SortKey key)
{
    return sortDescending_[static_cast<size_t>(key)];
}

void TfrmClean::btScanClick()
{
    if (PickList1->selectedCount() == 0) {
        ShowErrorBox("Select at least one file extension");
        return;
    }
    pump_->begin();
    ClearGrid();
    scan();
    pump_->end();
    sortGrid(SortKey::Size);
}

void TfrmClean::ClearGrid()
{
    CleanScan::resetGrid(grid->model());
    grid->refresh();
    filesFound = 0;
    for (size_t i = 0; i < sortEntries_.size(); ++i)
        sortEntries_[i]->setChecked(i == static_cast<size_t>(SortKey::Size));
    clearAllMarks();
    btDelete->setEnabled(false);
}

void TfrmClean::scan()
{
    rowsByCell_.clear();
    scan_ = std::make_unique<CleanScan>(PickList1->selectedLines());
    scan_->setFolderCallback([this](const std::string& folder) { pump_->setFolder(folder); });
    scan_->setPumpCallback([this] {
        pump_->pump();
        if (scanAborted)
            scan_->abortScan();
    });
    scanAborted = false;
    setScanning(true);
    grid->viewport()->setCursor(Qt::WaitCursor);

    ScanAllDrives();
    scan_->fillGrid(grid->model());
    filesFound = static_cast<int>(scan_->rows().size());
    for (const CleanRow& row : scan_->rows())
        rowsByCell_.emplace(row.shown, &row);
    grid->refresh();

    grid->viewport()->unsetCursor();
    setScanning(false);
    btMark->setVisible(filesFound > 0);
    btDelete->setVisible(filesFound > 0);
    if (filesFound == 0) {
        // The last folder walked is not left standing: only what could not
        // be read, if anything.
        pnlSel->setText(toQt(scan_->misses().statusText()));
        ShowNothingFound(scanAborted || scan_->scanAborted());
        return;
    }
    for (QPushButton* b : {btPrint, btClip, btBrowse, btDetails})
        b->show();
    pnlSel->setText(toQt(withMisses(scan_->statusText(), scan_->misses())));
}

void TfrmClean::setScanning(bool on)
{
    scanning_ = on;
    btAbort->setVisible(on);
    if (on) {
        for (QPushButton* b : {btMark, btDelete, btPrint, btClip, btBrowse, btDetails})
            b->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{btScan, btClose, pckDrive, btEdit, PickList1})
        w->setEnabled(!on);
    if (!on)
        pckDriveClick();
}

// Every ticked drive in list order: one that is not usable is passed over in
// silence, one whose root cannot be opened is reported.
void TfrmClean::ScanAllDrives()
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
    pump_->showFolder();
}

void TfrmClean::btAbortClick()
{
    scanAborted = true;
    btAbort->hide();
    ShowWarningBox(kAbortedText);
}

// The file a row lists: found by its FileName cell, which moves with the row.
const CleanRow* TfrmClean::rowFile(int row) const
{
    if (row < 1 || row > filesFound)
        return nullptr;
    const auto it = rowsByCell_.find(grid->model().cell(kPathColumn, row));
    return it == rowsByCell_.end() ? nullptr : it->second;
}

// The real path, never the cell cut short: the search-path marker is only
// display text.
std::string TfrmClean::rowPath(int row) const
{
    const CleanRow* file = rowFile(row);
    return file ? std::string(file->path()) : std::string();
}

void TfrmClean::deleteOneFile(int row)
{
    const CleanRow* file = rowFile(row);
    if (!file)
        return;
    const bool marking = !grid->marked(kPathColumn, row);
    grid->setMarked(kPathColumn, row, marking);
    lbDeleted.toggle({std::string(file->path()), file->listed}, marking);
    showMarkedStatus();
}

void TfrmClean::showMarkedStatus()
{
    pnlSel->setText(toQt(lbDeleted.totalsText()));
}

void TfrmClean::clearAllMarks()
{
    lbDeleted.clear();
    grid->model().clearMarks();
    grid->refresh();
}

// "&Mark" and the Delete key: toggle the current row and step down.
void TfrmClean::DeleteAllFiles()
{
    const int row = grid->currentRow();
    if (row > 0)
        deleteOneFile(row);
    if (row < grid->rowCount() - 1)
        grid->setCurrentRow(row + 1);
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmClean::gridDblClick()
{
    const int row = grid->currentRow();
    if (clickRow > 0 && row > 0)
        deleteOneFile(row);
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmClean::Markall1Click()
{
    clearAllMarks();
    {
        const WaitCursor hourglass;
        for (int row = 1; row < grid->rowCount(); ++row)
            deleteOneFile(row);
    }
    btDelete->setEnabled(true);
}

void TfrmClean::Unmarkall1Click()
{
    clearAllMarks();
    btDelete->setEnabled(false);
    showMarkedStatus();
}

// The window is done once the files are handled; after Cancel the list and
// marks stay. With marks but none of their files left there is nothing to
// hand over, and the window stays.
void TfrmClean::btDeleteClick()
{
    if (lbDeleted.count() < 1)
        return;
    TfrmReallyDelete dialog(this);
    dialog.addFiles(lbDeleted.snapshot());
    dialog.PotentialSavings = lbDeleted.bytes();
    if (dialog.exec() == QDialog::Rejected)
        return;
    accept();
}

void TfrmClean::sortGrid(SortKey key)
{
    if (grid->rowCount() < 2)
        return;
    for (QAction* entry : sortEntries_)
        entry->setChecked(false);
    {
        const WaitCursor hourglass;
        GridModel& model = grid->model();
        const int last = model.rowCount() - 1;
        bool& descending = sortDescending_[static_cast<size_t>(key)];
        switch (key) {
        case SortKey::Size:
            SortGridByNumber(model, 1, last, descending, static_cast<int>(CleanColumn::Size));
            break;
        case SortKey::Date:
            SortGridByDate(model, 1, last, descending, static_cast<int>(CleanColumn::Modified));
            break;
        case SortKey::Access:
            SortGridByDate(model, 1, last, descending, static_cast<int>(CleanColumn::Access));
            break;
        case SortKey::Name:
            SortGridByText(model, 1, last, descending, kPathColumn);
            break;
        case SortKey::Type:
            SortGridByText(model, 1, last, descending, static_cast<int>(CleanColumn::Type));
            break;
        }
        descending = !descending;
        grid->refresh();
    }
    sortEntries_[static_cast<size_t>(key)]->setChecked(true);
}

// A plain click on a header cell sorts by its column; "Time" sorts nothing.
void TfrmClean::gridMouseUp(int col)
{
    switch (static_cast<CleanColumn>(col)) {
    case CleanColumn::Size:
        sortGrid(SortKey::Size);
        break;
    case CleanColumn::Modified:
        sortGrid(SortKey::Date);
        break;
    case CleanColumn::Access:
        sortGrid(SortKey::Access);
        break;
    case CleanColumn::FileName:
        sortGrid(SortKey::Name);
        break;
    case CleanColumn::Type:
        sortGrid(SortKey::Type);
        break;
    case CleanColumn::Time:
        break;
    }
}

void TfrmClean::btPrintClick()
{
    const std::string title = "Temporary files on drive(s) " + TickedDriveLetters(*pckDrive, true);
    if (askPrintDialog(this))
        PrintGridReport(*grid, title);
}

// The header and the listed rows as the grid now shows them, each cell's
// control characters as "?" (AppendCell), so a row keeps its six cells and
// its one line.
void TfrmClean::btClipClick()
{
    std::vector<std::string> lines;
    for (int row = 0; row <= filesFound; ++row) {
        std::string line;
        for (int col = 0; col < kCleanColumns; ++col) {
            if (col > 0)
                line += '\t';
            AppendCell(line, grid->model().cell(col, row));
        }
        lines.push_back(std::move(line));
    }
    CopyLinesToClipboard(lines);
}

void TfrmClean::Run1Click()
{
    const std::string path = rowPath(grid->currentRow());
    if (!path.empty())
        RunListedFile(path);
}

template <class Window> void TfrmClean::openOnCurrentFile()
{
    const std::string path = rowPath(grid->currentRow());
    if (path.empty() || !ListedFileExists(path))
        return;
    Window window(this);
    window.FileName = path;
    window.exec();
}

void TfrmClean::View1Click()
{
    openOnCurrentFile<TfrmView>();
}

void TfrmClean::Details1Click()
{
    openOnCurrentFile<TfrmDetails>();
}

// The browser opens at the file's folder with its name applied.
void TfrmClean::BrowseDirectory1Click()
{
    const std::string path = rowPath(grid->currentRow());
    if (path.empty())
        return;
    const size_t cut = path.rfind(kPathDelim);
    TfrmBrowse::browseFile(this, cut == 0 ? path.substr(0, 1) : path.substr(0, cut), path.substr(cut + 1));
}
