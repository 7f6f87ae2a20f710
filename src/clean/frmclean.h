#pragma once
// The quick clean window: finds the files whose extension is on the
// selected lines of the temporary file types list, on the ticked drives,
// and lets the user mark them and delete them through TfrmReallyDelete
// (which closes this window), sort the list, print or copy it, and run,
// view, inspect or browse a file. "Add/Delete" edits the types list. The
// launcher shows it with exec() and frees it after; it remembers its place.

#include "cleanscan.h"

#include "core/markedfiles.h"

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class DriveCheckList;
class FileTypeList;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class ScanPump;
class StringGrid;

class TfrmClean : public QDialog {
    Q_OBJECT
public:
    // The sort keys, in the order of the "Sort" menu.
    enum class SortKey { Size, Date, Access, Name, Type };

    explicit TfrmClean(QWidget* parent = nullptr);
    ~TfrmClean() override;

    const StringGrid& resultGrid() const { return *grid; }
    const MarkedFiles& marked() const { return lbDeleted; }
    // Whether the next sort by the key runs largest (or latest, or Z)
    // first. The directions belong to the program run.
    static bool sortDescending(SortKey key);

public slots:
    // Esc and the close box abort a running scan instead of closing.
    void reject() override;
    // The place is stored however the window closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and layout (frmclean.cpp).
    void buildTopPanel();
    void buildGrid();
    void buildPopupMenu();
    QPushButton* addButton(const char* name, const char* caption, const char* hint);
    int layOutButtons();
    void FormShow();
    void FormResize();
    void loadTypes(bool selectAll);
    void btEditClick();
    void pckDriveClick();
    void Shrinktoppanel1Click();
    void Restoretoppanel1Click();

    // The scan and the actions on the list (frmcleanactions.cpp).
    void btScanClick();
    void ClearGrid();
    void scan();
    void ScanAllDrives();
    void btAbortClick();
    void setScanning(bool on);
    const CleanRow* rowFile(int row) const;
    std::string rowPath(int row) const;
    void deleteOneFile(int row);
    void clearAllMarks();
    void DeleteAllFiles();
    void gridDblClick();
    void Markall1Click();
    void Unmarkall1Click();
    void showMarkedStatus();
    void btDeleteClick();
    void sortGrid(SortKey key);
    void gridMouseUp(int col);
    void btPrintClick();
    void btClipClick();
    void Run1Click();
    template <class Window> void openOnCurrentFile();
    void View1Click();
    void Details1Click();
    void BrowseDirectory1Click();

    QWidget* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    FileTypeList* PickList1 = nullptr;
    QPushButton* btEdit = nullptr;
    DriveCheckList* pckDrive = nullptr;
    QPushButton* btScan = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btAbort = nullptr;
    QPushButton* btMark = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClip = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btDetails = nullptr;
    StringGrid* grid = nullptr;
    QLabel* pnlSel = nullptr; // a ValueLabel: the folder searched, then the marked totals

    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    std::array<QAction*, 5> sortEntries_{}; // by SortKey
    QAction* Shrinktoppanel1 = nullptr;
    QAction* Restoretoppanel1 = nullptr;

    ScanPump* pump_ = nullptr;
    std::unique_ptr<CleanScan> scan_;
    // The listed files by the text of their FileName cell, which moves with
    // its row when the grid is sorted.
    std::unordered_map<std::string_view, const CleanRow*> rowsByCell_;
    MarkedFiles lbDeleted;
    int filesFound = 0;
    bool scanAborted = false;
    bool scanning_ = false;
    int clickRow = 0;
    int clickCol = 0;
    int topPanelHeight = 0;
    bool shown_ = false;

    static std::array<bool, 5> sortDescending_;
};
