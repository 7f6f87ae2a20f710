#pragma once
// The duplicate files and file hogs window: one window class for two tools of
// the launcher, which sets DuplicateMode before creating it. The user picks
// drives, a name pattern and a size condition and presses "&Start"; the scan
// (DupScan) walks the ticked drives on this thread while the window keeps
// answering, and the result grid then holds the groups of duplicates or every
// file hog, largest first. On the results the user marks files and deletes
// them through TfrmReallyDelete, sorts the hogs, prints or copies the list and
// runs a file. The launcher shows the window with exec() and frees it after.

#include "core/markedfiles.h"
#include "platform/fsentry.h"
#include "widgets/valuelabel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CopyCheck;
class TfrmReallyDelete;

class DriveCheckList;
class DupScan;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class StringGrid;
class TWinPlace;

class TfrmDup : public QDialog {
    Q_OBJECT
public:
    // The sort keys of the file hogs grid, in the order of the "Sort" menu.
    enum class SortKey { Size, Date, Access, Name, Type };

    explicit TfrmDup(QWidget* parent = nullptr);
    ~TfrmDup() override;

    // The criterion (0 to 7) the last duplicate scan matched on.
    int MatchCriterion = 0;

    // Toggles the mark of a result row; the pair comparison window marks
    // files through this.
    void MarkThisFile(int row);
    // The result grid (row 0 the header), which the pair comparison window
    // reads, and the row it selects there as it steps.
    const StringGrid& resultGrid() const { return *grid; }
    void selectResultRow(int row);
    // The duplicate group of a result row, numbered from 1 (0: none, and
    // every row of the file hogs).
    std::uint32_t rowGroup(int row) const;

    // The marked files: full paths in marking order, their count and bytes.
    std::vector<std::string> markedFiles() const { return lbDeleted.paths(); }
    int markedCount() const { return lbDeleted.count(); }
    FileSize markedBytes() const { return lbDeleted.bytes(); }

    // Whether the next sort by the key runs largest (or latest, or Z) first.
    // The directions belong to the program run, not to one window.
    static bool sortDescending(SortKey key);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Esc and the close box: while a scan runs they abort it instead of
    // closing the window under the walk.
    void reject() override;
    void done(int result) override;

private:
    // Construction and layout (frmdup.cpp).
    void buildSearchPanel();
    void buildButtonRow();
    void buildGrid();
    void buildPopupMenu();
    QPushButton* addButton(const char* name, const char* caption, const char* hint);
    QAction* addEntry(QMenu* menu, const char* name, const char* caption);
    TWinPlace placement() const;
    void FormShow();
    void FormResize();
    // The grid's column widths before scaling, "Type" (the rest) left out.
    const std::vector<int>& designWidths() const;
    int widthForColumns() const;
    void layOutButtons();
    void rbLargerClick();
    void cbWildCardChange();
    void pckDriveClick();

    // The scan (frmdupsearch.cpp).
    void btScanClick();
    void btAbortClick();
    void ClearGrid();
    void scan();
    void ScanAllDrives();
    void pump();
    void setScanning(bool on);
    void setHintsShown(bool on);

    // Actions on the results (frmdupactions.cpp).
    std::string rowPath(int row) const;
    int markColumn() const;
    int sizeColumn() const;
    void toggleMark(int row);
    void showMarkedStatus();
    void deleteOneFile(int row);
    void clearAllMarks();
    void DeleteAllFiles();
    void gridKeyUp(int key);
    void gridDblClick();
    void Markall1Click();
    void Unmarkall1Click();
    void btDeleteClick();
    bool everyCopyAgreed() const;
    // Under "Same contents": the groups of the list, each copy with its
    // mark, for the comparison right before a file is removed.
    void checkCopiesBeforeRemoval(TfrmReallyDelete& dialog, CopyCheck& copies) const;
    void sortGrid(SortKey key);
    // The sort menu after a sort by key: its entry checked, and the next
    // sort by it the other way round.
    void showSortedBy(SortKey key);
    void gridMouseUp(int col);
    std::string reportTitle() const;
    void btPrintClick();
    void btClipClick();
    void Run1Click();
    void View1Click();
    void Details1Click();
    void btCompareClick();
    void releaseComparison();
    template <class Window> void openOnCurrentFile();
    void BrowseDirectory1Click();
    void Shrink1Click();
    void Grow1Click();

    static constexpr int kProgressSteps = 1000;

    const bool duplicateMode_;

    // Search panel.
    QWidget* pnlTop = nullptr;
    QRadioButton* rbLarger = nullptr;
    QRadioButton* rbSmaller = nullptr;
    QRadioButton* rbBetween = nullptr;
    QSpinBox* num1 = nullptr;
    QComboBox* cbKB1 = nullptr;
    QLabel* lblAnd = nullptr;
    QSpinBox* num2 = nullptr;
    QLabel* lblMatching = nullptr;
    QComboBox* cbWildCard = nullptr;
    ValueLabel* lblWild = nullptr;
    QLabel* lblDup = nullptr;
    QComboBox* cbDup = nullptr;
    DriveCheckList* pckDrive = nullptr;

    // Bottom row of the search panel, in its order from the left.
    QPushButton* btScan = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btAbort = nullptr;
    QPushButton* btMark = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClip = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btDetails = nullptr;
    QPushButton* btCompare = nullptr;

    StringGrid* grid = nullptr;
    ValueLabel* pnlSel = nullptr;
    QProgressBar* pbContents = nullptr; // bytes compared under "Same contents"

    QMenu* PopupMenu1 = nullptr;
    QAction* Details1 = nullptr;
    QAction* Sort1 = nullptr;
    std::array<QAction*, 5> sortEntries_{}; // by SortKey
    QAction* Markall1 = nullptr;
    QAction* Unmarkall1 = nullptr;
    QAction* Shrink1 = nullptr;
    QAction* Grow1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* View1 = nullptr;

    // Scan state.
    FileSize LowBound = 0;
    FileSize HighBound = 0;
    bool scanAborted = false;
    int filesFound = 0;
    bool scanning_ = false;
    std::unique_ptr<DupScan> scan_; // the found lines (lbList) and results (lbFiles)
    std::string scanFolder_;        // the folder being scanned, shown at the next pump
    QElapsedTimer pumpClock_;

    // Sort directions of the program run, by SortKey; each sort uses its
    // key's flag and then flips it.
    static std::array<bool, 5> sortDescending_;

    // Marks.
    MarkedFiles lbDeleted; // the marked files, their count and bytes

    bool shown_ = false;
    int topPanelHeight_ = 0; // as shown, for "Restore top panel"
};
