#pragma once
// The "Files in a range of dates" window: the user chooses which of a file's
// times to test (last accessed, created, last modified), a range of days
// typed or picked from a calendar (TfrmPickDate), a name pattern and drives,
// and presses "&Start". The scan (DateScan) walks the ticked drives on this
// thread while the window keeps answering, and the list then holds every
// matching file in walk order. On the list the user marks files and deletes
// them through TfrmReallyDelete, sorts, prints, copies, runs, views,
// inspects and browses. The launcher shows the window with exec() and frees
// it after.

#include "core/markedfiles.h"
#include "platform/datetime.h"
#include "platform/fsentry.h"

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <memory>
#include <string>
#include <vector>

class DateScan;
class DriveCheckList;
class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class StringGrid;
class TWinPlace;

class TfrmMods : public QDialog {
    Q_OBJECT
public:
    // The sort entries, in the order of the "Sort" menu and of the columns.
    enum class SortKey { Name, AccessDate, CreationDate, ModificationDate, Size, Folder, Type };
    static constexpr int kSortKeys = 7;

    explicit TfrmMods(QWidget* parent = nullptr);
    ~TfrmMods() override;

    // The result list (row 0 the titles).
    const StringGrid& resultGrid() const { return *grid; }
    // The marked files: full paths in marking order, their count and bytes.
    std::vector<std::string> markedFiles() const { return lbDeleted.paths(); }
    int markedCount() const { return lbDeleted.count(); }
    FileSize markedBytes() const { return lbDeleted.bytes(); }

    // Whether the next sort by the key runs descending. The directions
    // belong to the program run, not to one window.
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
    // Construction, layout and the search inputs (frmmods.cpp).
    void buildSearchPanel();
    void buildButtonRow();
    void buildGrid();
    void buildPopupMenu();
    QPushButton* addButton(const char* name, const char* caption, const char* hint);
    QAction* addEntry(QMenu* menu, const char* name, const char* caption);
    void FormShow();
    void FormResize();
    // Sets the first six columns' widths; returns their sum.
    int setFixedColumnWidths();
    void layOutButtons();
    void rgWhenClick();
    void cbWildCardChange();
    void pckDriveClick();
    // Reads a date input; false when its text is not a date.
    static bool readDate(const QLineEdit* input, DateTime& out);
    // The date input check when the input loses the focus (and before a
    // scan): its message and the focus back when the text is not a date.
    bool checkDate(QLineEdit* input);
    void dtStartExit();
    void dtEndExit();
    void popStartDateClick();
    void popEndDateClick();
    void popDate(QLineEdit* input, bool start);

    // The scan (frmmodssearch.cpp).
    void btOKClick();
    void btAbortClick();
    void ClearGrid();
    void scan();
    void ScanAllDrives();
    void pump();
    void setScanning(bool on);
    void setHintsShown(bool on);

    // Actions on the list (frmmodsactions.cpp).
    std::string rowPath(int row) const;
    bool currentFile(std::string& path) const;
    void toggleMark(int row);
    ListedFile listedAt(int row) const;
    void deleteOneFile(int row);
    void clearAllMarks();
    void DeleteAllFiles();
    void gridDblClick();
    void Markall1Click();
    void Unmarkall1Click();
    void btDeleteClick();
    void Sortbyname1Click(SortKey key);
    void gridMouseUp(int col);
    std::string reportTitle() const;
    void PrintClick();
    void btClipClick();
    void Run1Click();
    void View1Click();
    void Details1Click();
    template <class Window> void openOnCurrentFile();
    void btBrowseClick();
    void Shrinktoppanel1Click();
    void Restoretoppanel1Click();

    // Search panel.
    QWidget* pnlTop = nullptr;
    QGroupBox* rgWhat = nullptr;
    QButtonGroup* whatButtons_ = nullptr;
    QGroupBox* rgWhen = nullptr;
    QButtonGroup* whenButtons_ = nullptr;
    QLineEdit* dtStart = nullptr;
    QToolButton* popStartDate = nullptr;
    QLabel* lblAnd = nullptr;
    QLineEdit* dtEnd = nullptr;
    QToolButton* popEndDate = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbWildCard = nullptr;
    QLabel* lblWild = nullptr;
    DriveCheckList* pckDrive = nullptr;

    // Bottom row of the search panel, in its order from the left.
    QPushButton* btOK = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btAbort = nullptr;
    QPushButton* btMark = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClip = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btDetails = nullptr;

    StringGrid* grid = nullptr;
    QLabel* pnlScan = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Details1 = nullptr;
    std::array<QAction*, kSortKeys> sortEntries_{}; // by SortKey
    QAction* All1 = nullptr;
    QAction* Unmarkall2 = nullptr;
    QAction* Shrinktoppanel2 = nullptr;
    QAction* Restoretoppanel2 = nullptr;
    QAction* Run1 = nullptr;
    QAction* View1 = nullptr;

    // Scan state.
    bool scanAborted = false;
    int filesFound = 0;
    bool scanning_ = false;
    std::unique_ptr<DateScan> scan_; // the found files, in walk order
    std::string scanFolder_;         // the folder being searched, shown at the next pump
    QElapsedTimer pumpClock_;
    bool checkingDate_ = false; // a date message is up: its focus changes check nothing

    // Sort directions of the program run, by SortKey; each sort uses its
    // key's flag and then flips it.
    static std::array<bool, kSortKeys> sortDescending_;

    MarkedFiles lbDeleted; // the marked files, their count and bytes

    bool shown_ = false;
    int topPanelHeight_ = 0; // as shown, for "Restore top panel"
};
