#pragma once
// The folder hogs window: ranks folders by the bytes their files take. The
// user ticks drives and scans either the main folders (each folder directly
// under a drive's root, with everything below it) or every folder on its
// own; the grid then lists one row per folder, largest first. From the list
// the user sorts, prints or copies the report, browses a folder and deletes
// a whole folder through TfrmDelDirectory. The launcher shows it with exec()
// and frees it after; it remembers no place.

#include "dirhogscan.h"

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DriveCheckList;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class ScanPump;
class StringGrid;

class TfrmDirHog : public QDialog {
    Q_OBJECT
public:
    // The sort keys, in the order of the popup menu.
    enum class SortKey { Size, Files, Subfolders, Access, Name };

    explicit TfrmDirHog(QWidget* parent = nullptr);
    ~TfrmDirHog() override;

    // Where the drives' sizes come from (tests give their own).
    void setCapacitySource(DirHogScan::CapacitySource source) { capacitySource_ = std::move(source); }
    // The report list: what the clipboard gets.
    const std::vector<std::string>& reportLines() const { return lb_; }
    const StringGrid& resultGrid() const { return *grid; }

    // Whether the next sort by the key runs largest (or latest, or Z)
    // first. The directions belong to the program run.
    static bool sortDescending(SortKey key);

public slots:
    // Esc and the close box abort a running scan instead of closing.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction and layout (frmdirhog.cpp).
    void buildTopPanel();
    void buildGrid();
    void buildPopupMenu();
    QPushButton* addButton(const char* name, const char* caption, const char* hint);
    void FormShow();
    void FormResize();
    void pckDriveClick();
    void Shrinktoppanel1Click();
    void Restoretoppanel1Click();

    // The scan and the actions on the list (frmdirhogactions.cpp).
    void btTopClick();
    void btAllClick();
    void startScan(DirHogMode mode);
    void ClearGrid();
    void scan(DirHogMode mode);
    void ScanAllDrives();
    void btAbortClick();
    void setScanning(bool on);
    void sortGrid(SortKey key);
    void gridMouseUp(int col);
    void btDeleteClick();
    bool folderStillListed(const std::string& path) const;
    void btPrintClick();
    void btClipClick();
    void btBrowseClick();

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* btTop = nullptr;
    QPushButton* btAll = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btAbort = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClip = nullptr;
    QPushButton* btBrowse = nullptr;
    DriveCheckList* pckDrive = nullptr;
    StringGrid* grid = nullptr;
    QLabel* pnlScan = nullptr;

    QMenu* PopupMenu1 = nullptr;
    std::array<QAction*, 5> sortEntries_{}; // by SortKey
    QAction* Shrinktoppanel1 = nullptr;
    QAction* Restoretoppanel1 = nullptr;

    ScanPump* pump_ = nullptr;
    DirHogScan::CapacitySource capacitySource_;
    std::unique_ptr<DirHogScan> scan_;
    // The folders listed, by path: what each was when the scan measured it.
    std::unordered_map<std::string, const FolderLine*> listed_;
    std::vector<std::string> lb_; // the report list
    bool scanAborted = false;
    bool scanning_ = false;
    int clickRow = 0;
    int clickCol = 0;
    int topPanelHeight = 0;
    int buttonRowRight_ = 0; // the button row's right edge, hidden buttons included
    bool shown_ = false;

    static std::array<bool, 5> sortDescending_;
};
