// TfrmDup: the actions on the results: marks and their totals, deleting the
// marked files, sorting the hogs, printing, the clipboard, running a file and
// shrinking the search panel.

#include "frmdup.h"

#include "copycheck.h"
#include "dupscan.h"
#include "frmdupcompare.h"

#include "app/frmreallydelete.h"
#include "browse/frmbrowse.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "platform/desktopopen.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"
#include "widgets/dialogs.h"
#include "widgets/drivechecklist.h"
#include "widgets/listactions.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/reports.h"
#include "widgets/stringgrid.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cctype>
#include <map>

namespace {

// The grid columns of the file hogs: size, date, time, access, path, type.
enum HogColumn { HogSize, HogDate, HogTime, HogAccess, HogPath, HogType };

bool existingFile(const std::string& path, DirEntry& entry)
{
    return lookupEntry(path, faAnyFile & ~faDirectory, entry);
}

} // namespace

// Size, date and access start largest and latest first, name and type A to Z.
std::array<bool, 5> TfrmDup::sortDescending_{true, true, true, false, false};

bool TfrmDup::sortDescending(SortKey key)
{
    return sortDescending_[static_cast<size_t>(key)];
}

// The file of a row: folder and name joined in duplicate mode, the path cell
// in hog mode. Cells hold the names exactly as listed, blanks included, so
// the path reaches the very file that was found.
std::string TfrmDup::rowPath(int row) const
{
    if (duplicateMode_)
        return JoinPath(grid->cell(static_cast<int>(DupColumn::Folder), row),
                        grid->cell(static_cast<int>(DupColumn::Name), row));
    return grid->cell(HogPath, row);
}

int TfrmDup::markColumn() const
{
    return duplicateMode_ ? static_cast<int>(DupColumn::Name) : HogPath;
}

int TfrmDup::sizeColumn() const
{
    return duplicateMode_ ? static_cast<int>(DupColumn::Size) : HogSize;
}

// A file that is gone keeps its place in the marked list but no longer
// counts in the totals.
void TfrmDup::toggleMark(int row)
{
    const std::string path = rowPath(row);
    const bool marking = !grid->marked(markColumn(), row);
    grid->setMarked(markColumn(), row, marking);
    // The file as the scan saw it: the confirmation removes only that file.
    const FileIdentity listed = scan_ ? scan_->identity(grid->model().tag(row)) : FileIdentity{};
    lbDeleted.toggle({path, listed}, marking);
}

void TfrmDup::showMarkedStatus()
{
    pnlSel->setText(toQt(lbDeleted.totalsText()));
}

void TfrmDup::deleteOneFile(int row)
{
    if (row < 1 || row > filesFound)
        return;
    toggleMark(row);
    showMarkedStatus();
    btDelete->setEnabled(lbDeleted.count() > 0);
}

void TfrmDup::MarkThisFile(int row)
{
    deleteOneFile(row);
}

void TfrmDup::selectResultRow(int row)
{
    grid->setCurrentRow(row);
}

std::uint32_t TfrmDup::rowGroup(int row) const
{
    return scan_ && row >= 1 && row <= filesFound ? scan_->groupOf(grid->model().tag(row)) : 0;
}

void TfrmDup::clearAllMarks()
{
    lbDeleted.clear();
    grid->model().clearMarks();
    grid->refresh();
}

// "&Mark" and the Delete key: toggle the current row and step down, so that
// a run of rows is marked by pressing on.
void TfrmDup::DeleteAllFiles()
{
    const int row = grid->currentRow();
    deleteOneFile(row);
    if (row >= 1 && row < filesFound)
        grid->setCurrentRow(row + 1);
}

void TfrmDup::gridKeyUp(int key)
{
    if (key == Qt::Key_Delete)
        DeleteAllFiles();
}

void TfrmDup::gridDblClick()
{
    deleteOneFile(grid->currentRow());
}

void TfrmDup::Markall1Click()
{
    clearAllMarks();
    {
        const WaitCursor hourglass;
        MarkAllRows(*grid, markColumn(), filesFound, lbDeleted, [this](int row) {
            return ListedFile{rowPath(row), scan_ ? scan_->identity(grid->model().tag(row)) : FileIdentity{}};
        });
    }
    showMarkedStatus();
    btDelete->setEnabled(true);
}

void TfrmDup::Unmarkall1Click()
{
    clearAllMarks();
    btDelete->setEnabled(false);
    showMarkedStatus();
}

// The window is done once the files are handled; after Cancel the marks stay
// for another try.
void TfrmDup::btDeleteClick()
{
    if (lbDeleted.count() < 1 || !everyCopyAgreed())
        return;
    TfrmReallyDelete dialog(this);
    dialog.addFiles(lbDeleted.snapshot());
    dialog.PotentialSavings = lbDeleted.bytes();
    CopyCheck copies;
    checkCopiesBeforeRemoval(dialog, copies);
    if (dialog.exec() == QDialog::Rejected)
        return;
    accept();
}

// Only "Same contents" promised equal bytes; the other criteria group files
// by their names, sizes and times, which the user judges.
void TfrmDup::checkCopiesBeforeRemoval(TfrmReallyDelete& dialog, CopyCheck& copies) const
{
    if (!scan_ || !scan_->options().duplicateMode || scan_->options().matchCriterion != kContentCriterion)
        return;
    std::map<std::uint32_t, std::vector<CopyCheck::Copy>> groups;
    for (int row = 1; row <= filesFound; ++row)
        if (const std::uint32_t g = rowGroup(row); g != 0)
            groups[g].push_back(
                {rowPath(row), scan_->identity(grid->model().tag(row)), grid->marked(markColumn(), row)});
    for (auto& [number, group] : groups)
        copies.addGroup(std::move(group));
    dialog.setRemovalCheck(
        [&copies](const std::string& path, const FileIdentity& listed) { return copies.mayRemove(path, listed); });
}

// Deleting every file of a group leaves no copy of it: users of other
// duplicate finders have lost files that way, by "Mark all" or by hand. So
// that case is asked about first, naming the files; "No" keeps the marks.
// A marked file with a name that is not marked (a hard link, in the list or
// outside it) keeps its bytes under that name: a copy that remains.
bool TfrmDup::everyCopyAgreed() const
{
    struct Group {
        int firstRow;
        bool allGone;
    };
    std::map<std::uint32_t, Group> groups;
    for (int row = 1; row <= filesFound; ++row) {
        const std::uint32_t g = rowGroup(row);
        if (g == 0)
            continue;
        const bool gone =
            grid->marked(markColumn(), row) && !lbDeleted.keepsAnotherName(scan_->identity(grid->model().tag(row)));
        auto [it, added] = groups.try_emplace(g, Group{row, gone});
        if (!added)
            it->second.allGone = it->second.allGone && gone;
    }
    std::vector<int> whole;
    for (const auto& [number, group] : groups)
        if (group.allGone)
            whole.push_back(group.firstRow);
    if (whole.empty())
        return true;
    std::sort(whole.begin(), whole.end());
    constexpr size_t kNamesShown = 10;
    std::string text =
        "Every copy of " + std::to_string(whole.size()) + " file(s) is marked, so none of them would remain:\n";
    for (size_t i = 0; i < whole.size() && i < kNamesShown; ++i)
        text += std::string(grid->cell(static_cast<int>(DupColumn::Name), whole[i])) + "\n";
    if (whole.size() > kNamesShown)
        text += "...\n";
    text += "Delete them anyway?";
    return AskYesNo(text);
}

void TfrmDup::sortGrid(SortKey key)
{
    if (duplicateMode_ || grid->rowCount() < 2)
        return;
    {
        const WaitCursor hourglass;
        GridModel& model = grid->model();
        const int last = model.rowCount() - 1;
        const bool descending = sortDescending_[static_cast<size_t>(key)];
        switch (key) {
        case SortKey::Size:
            SortGridByNumber(model, 1, last, descending, HogSize);
            break;
        case SortKey::Date:
            SortGridByDate(model, 1, last, descending, HogDate);
            break;
        case SortKey::Access:
            SortGridByDate(model, 1, last, descending, HogAccess);
            break;
        case SortKey::Name:
            SortGridByText(model, 1, last, descending, HogPath);
            break;
        case SortKey::Type:
            SortGridByText(model, 1, last, descending, HogType);
            break;
        }
        grid->refresh();
    }
    showSortedBy(key);
}

void TfrmDup::showSortedBy(SortKey key)
{
    for (QAction* entry : sortEntries_)
        entry->setChecked(false);
    bool& descending = sortDescending_[static_cast<size_t>(key)];
    descending = !descending;
    sortEntries_[static_cast<size_t>(key)]->setChecked(true);
}

// A plain click on a header cell sorts by its column ("Time" sorts nothing);
// duplicate groups keep their order.
void TfrmDup::gridMouseUp(int col)
{
    switch (col) {
    case HogSize:
        sortGrid(SortKey::Size);
        break;
    case HogDate:
        sortGrid(SortKey::Date);
        break;
    case HogAccess:
        sortGrid(SortKey::Access);
        break;
    case HogPath:
        sortGrid(SortKey::Name);
        break;
    case HogType:
        sortGrid(SortKey::Type);
        break;
    default:
        break;
    }
}

// "Duplicates larger or equal to 250 KB matching *.* on drive(s) C D ".
std::string TfrmDup::reportTitle() const
{
    const std::string unit = cbKB1->currentText().toStdString();
    const std::string first = num1->text().toStdString() + " " + unit;
    std::string title = duplicateMode_ ? "Duplicates " : "File Hogs ";
    if (rbBetween->isChecked())
        title += "in between " + first + " and " + num2->text().toStdString() + " " + unit;
    else if (rbSmaller->isChecked())
        title += "smaller or equal to " + first;
    else
        title += "larger or equal to " + first;
    title += " matching " + cbWildCard->currentText().toStdString() + " on drive(s) ";
    for (int i = 0; i < pckDrive->count(); ++i) {
        const std::string entry = pckDrive->itemText(i);
        if (pckDrive->checked(i) && !entry.empty()) {
            title += static_cast<char>(std::toupper(static_cast<unsigned char>(entry.front())));
            title += ' ';
        }
    }
    return title;
}

void TfrmDup::btPrintClick()
{
    const std::string title = reportTitle();
    if (askPrintDialog(this))
        PrintGridReport(*grid, title);
}

// The result lines in the order the scan wrote them, whatever order a sort
// has since given the grid.
void TfrmDup::btClipClick()
{
    if (!scan_)
        return;
    std::string text;
    for (size_t i = 0; i < scan_->resultCount(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += scan_->resultLine(i);
    }
    QGuiApplication::clipboard()->setText(toQt(text));
}

void TfrmDup::Run1Click()
{
    const int row = grid->currentRow();
    if (row < 1 || row > filesFound)
        return;
    const std::string path = rowPath(row);
    DirEntry entry;
    if (existingFile(path, entry) && openWithDesktop(path) <= 32)
        ShowErrorBox("Couldn't run " + path);
}

// The viewer and the details window open on the current row's file when it
// still exists.
template <class Window> void TfrmDup::openOnCurrentFile()
{
    const int row = grid->currentRow();
    if (row < 1 || row > filesFound)
        return;
    const std::string path = rowPath(row);
    DirEntry entry;
    if (!existingFile(path, entry))
        return;
    Window window(this);
    window.FileName = path;
    window.exec();
}

void TfrmDup::View1Click()
{
    openOnCurrentFile<TfrmView>();
}

void TfrmDup::Details1Click()
{
    openOnCurrentFile<TfrmDetails>();
}

// The browser opens at the row's file with this window's pattern as its
// wildcard. The name is the row path's last part in both modes: cells keep
// names exactly, so a name with blanks at its ends is still found.
// "P&airs": the comparison window beside this one, on its current row.
void TfrmDup::btCompareClick()
{
    if (TfrmDupCompare* compare = TfrmDupCompare::instance())
        compare->showFor(this);
}

// Hides the comparison window when this window showed it.
void TfrmDup::releaseComparison()
{
    if (TfrmDupCompare* compare = TfrmDupCompare::instance())
        compare->release(this);
}

void TfrmDup::BrowseDirectory1Click()
{
    const int row = grid->currentRow();
    if (row < 1 || row > filesFound)
        return;
    const std::string path = rowPath(row);
    const size_t cut = path.rfind(kPathDelim);
    const std::string folder = cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    TfrmBrowse::browseFile(this, folder, path.substr(cut + 1), cbWildCard->currentText().toStdString());
}

void TfrmDup::Shrink1Click()
{
    pnlTop->setFixedHeight(0);
    Grow1->setEnabled(true);
    Shrink1->setEnabled(false);
}

void TfrmDup::Grow1Click()
{
    pnlTop->setFixedHeight(topPanelHeight_);
    Grow1->setEnabled(false);
    Shrink1->setEnabled(true);
}
