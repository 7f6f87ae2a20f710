// TfrmMods: the actions on the list: marks and their totals, deleting the
// marked files, sorting, printing, the clipboard, running, viewing,
// inspecting and browsing a file, and shrinking the search panel.

#include "frmmods.h"

#include "datescan.h"

#include "app/frmreallydelete.h"
#include "browse/frmbrowse.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "widgets/dialogs.h"
#include "widgets/listactions.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/reports.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Name A to Z, the three dates latest first, size smallest first, folder and
// type A to Z.
std::array<bool, TfrmMods::kSortKeys> TfrmMods::sortDescending_{false, true, true, true, false, false, false};

bool TfrmMods::sortDescending(SortKey key)
{
    return sortDescending_[static_cast<size_t>(key)];
}

// The file of a row: its folder and name joined. Cells hold both exactly as
// listed, blanks and all, so the path reaches the very file that was found.
std::string TfrmMods::rowPath(int row) const
{
    return JoinPath(grid->cell(DateScan::ColFolder, row), grid->cell(DateScan::ColName, row));
}

// The current row's file, when the row is a data row and its file is still there.
bool TfrmMods::currentFile(std::string& path) const
{
    const int row = grid->currentRow();
    if (row < 1 || row > filesFound)
        return false;
    path = rowPath(row);
    return ListedFileExists(path);
}

// A file that is gone keeps its place in the marked list but does not count
// in the totals.
void TfrmMods::toggleMark(int row)
{
    const bool marking = !grid->marked(DateScan::ColName, row);
    grid->setMarked(DateScan::ColName, row, marking);
    lbDeleted.toggle(listedAt(row), marking);
}

// The file of a row as the scan saw it: the confirmation removes only that file.
ListedFile TfrmMods::listedAt(int row) const
{
    const std::size_t index = grid->model().tag(row);
    const bool listed = scan_ && index < scan_->rowCount();
    return {rowPath(row), listed ? scan_->identity(index) : FileIdentity{}};
}

void TfrmMods::deleteOneFile(int row)
{
    if (row < 1 || row > filesFound)
        return;
    toggleMark(row);
    pnlScan->setText(toQt(lbDeleted.totalsText()));
}

void TfrmMods::clearAllMarks()
{
    lbDeleted.clear();
    grid->model().clearMarks();
    grid->refresh();
}

// "&Mark": toggle the current row and step down, so that pressing on marks
// a run of rows.
void TfrmMods::DeleteAllFiles()
{
    const int row = grid->currentRow();
    deleteOneFile(row);
    if (row >= 1 && row < grid->rowCount() - 1)
        grid->setCurrentRow(row + 1);
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmMods::gridDblClick()
{
    deleteOneFile(grid->currentRow());
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmMods::Markall1Click()
{
    {
        const WaitCursor hourglass;
        clearAllMarks();
        MarkAllRows(*grid, DateScan::ColName, filesFound, lbDeleted, [this](int row) { return listedAt(row); });
    }
    pnlScan->setText(toQt(lbDeleted.totalsText()));
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmMods::Unmarkall1Click()
{
    clearAllMarks();
    btDelete->setEnabled(false);
    pnlScan->setText(toQt(lbDeleted.totalsText()));
}

// The window is done once the files are handled; after Cancel the list and
// its marks stay for another try.
void TfrmMods::btDeleteClick()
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

void TfrmMods::Sortbyname1Click(SortKey key)
{
    if (grid->rowCount() < 2)
        return;
    {
        const WaitCursor hourglass;
        for (QAction* entry : sortEntries_)
            entry->setChecked(false);
        GridModel& model = grid->model();
        const int last = model.rowCount() - 1;
        const int col = static_cast<int>(key);
        bool& descending = sortDescending_[static_cast<size_t>(key)];
        switch (key) {
        case SortKey::AccessDate:
        case SortKey::CreationDate:
        case SortKey::ModificationDate:
            SortGridByDate(model, 1, last, descending, col);
            break;
        case SortKey::Size:
            SortGridByNumber(model, 1, last, descending, col);
            break;
        case SortKey::Name:
        case SortKey::Folder:
        case SortKey::Type:
            SortGridByText(model, 1, last, descending, col);
            break;
        }
        descending = !descending;
        grid->refresh();
    }
    sortEntries_[static_cast<size_t>(key)]->setChecked(true);
}

// A plain click on a column title sorts by that column.
void TfrmMods::gridMouseUp(int col)
{
    if (col >= 0 && col < kSortKeys)
        Sortbyname1Click(static_cast<SortKey>(col));
}

// "Files Created between 1/1/97 and 3/1/97", the dates as the inputs show them.
std::string TfrmMods::reportTitle() const
{
    static const char* const what[] = {"Last accessed", "Created", "Modified"};
    std::string title = std::string("Files ") + what[whatButtons_->checkedId()] + " ";
    const std::string start = dtStart->text().toStdString();
    switch (static_cast<DateMode>(whenButtons_->checkedId())) {
    case DateMode::OnOrBefore:
        return title + "before " + start;
    case DateMode::Between:
        return title + "between " + start + " and " + dtEnd->text().toStdString();
    case DateMode::OnOrAfter:
        break;
    }
    return title + "after " + start;
}

void TfrmMods::PrintClick()
{
    if (askPrintDialog(this))
        PrintGridReport(*grid, reportTitle());
}

// One line per file as the list shows them now: name, the three dates and
// the size, each followed by a TAB; a cell's control characters as "?"
// (AppendCell), so a row keeps its cells and its one line.
void TfrmMods::btClipClick()
{
    std::vector<std::string> lines;
    for (int row = 1; row <= filesFound; ++row) {
        std::string& line = lines.emplace_back();
        for (int col = DateScan::ColName; col <= DateScan::ColSize; ++col) {
            AppendCell(line, grid->cell(col, row));
            line += '\t';
        }
    }
    CopyLinesToClipboard(lines);
}

void TfrmMods::Run1Click()
{
    const int row = grid->currentRow();
    if (row >= 1 && row <= filesFound)
        RunListedFile(rowPath(row));
}

template <class Window> void TfrmMods::openOnCurrentFile()
{
    std::string path;
    if (!currentFile(path))
        return;
    Window window(this);
    window.FileName = path;
    window.exec();
}

void TfrmMods::View1Click()
{
    openOnCurrentFile<TfrmView>();
}

void TfrmMods::Details1Click()
{
    openOnCurrentFile<TfrmDetails>();
}

// The browser opens at the row's folder with the row's file selected, all
// files shown.
void TfrmMods::btBrowseClick()
{
    std::string path;
    if (!currentFile(path))
        return;
    const int row = grid->currentRow();
    TfrmBrowse::browseFile(this, grid->cell(DateScan::ColFolder, row), grid->cell(DateScan::ColName, row), "*.*");
}

void TfrmMods::Shrinktoppanel1Click()
{
    pnlTop->setFixedHeight(0);
    Restoretoppanel2->setEnabled(true);
    Shrinktoppanel2->setEnabled(false);
}

void TfrmMods::Restoretoppanel1Click()
{
    pnlTop->setFixedHeight(topPanelHeight_);
    Restoretoppanel2->setEnabled(false);
    Shrinktoppanel2->setEnabled(true);
}
