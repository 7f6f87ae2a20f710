#pragma once
// The folder browser: a drive picker and a folder tree on the left, the
// files of the browsed folder on the right with their dates, size and type.
// The user sorts the files, marks some and deletes them through the
// confirm-and-delete dialog, runs, views or inspects a file, changes the
// wildcard that picks the listed files, and deletes the whole folder.
//
// The browsed folder is the window's own state: the process's current
// folder is never changed, and the grid's bare names are always resolved in
// the browsed folder. Every change of folder, drive or wildcard lists the
// folder afresh and drops the marks.
//
// Three ways to open it: plainly (at the user's home folder), at a folder
// (browseFolder) and at a file (browseFile, or setFolder and then
// applyFileName before exec()).

#include "browsesort.h"
#include "core/markedfiles.h"
#include "widgets/valuelabel.h"

#include "platform/fsentry.h"

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class StringGrid;
struct CellStyle;

class TfrmBrowse : public QDialog {
    Q_OBJECT
public:
    // At the user's home folder with the wildcard "*.*".
    explicit TfrmBrowse(QWidget* parent = nullptr);
    ~TfrmBrowse() override;

    // Opens at a folder with the wildcard "*.*", modally.
    static void browseFolder(QWidget* owner, const std::string& folder);
    // Opens at folder with name (or a path) applied to the file list, then,
    // unless it is empty, the wildcard wildcardAfter; modally. A name that
    // does not exist is reported as "Invalid file name - <name>" and the
    // browser is not shown.
    static void browseFile(QWidget* owner, const std::string& folder, const std::string& name,
                           const std::string& wildcardAfter = {});

    // The browsed folder; setting it lists it afresh (a relative folder is
    // taken from the browsed one).
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }
    // One or more patterns joined by ";"; setting it lists the folder afresh.
    void setWildcard(const std::string& wildcard);
    const std::string& wildcard() const { return wildcard_; }

    // Applies a file name or path to the file list: empty, or the name
    // already selected (without regard to case), changes nothing; a folder
    // part becomes the browsed folder; a name part with "*" or "?" becomes
    // the wildcard; any other name is selected, and becomes the wildcard
    // when the list does not hold it. False when the name (or its folder)
    // does not exist: the caller reports it and does not show the browser.
    bool applyFileName(const std::string& text);
    // The name applied last, selected in the grid whenever it is listed.
    const std::string& selectedName() const { return selectedName_; }

    const MarkedFiles& marked() const { return marks_; }
    const StringGrid& fileGrid() const { return *grid; }

public slots:
    // Esc, "Close" and the close box: asks first when files are marked.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction and layout (frmbrowse.cpp).
    void buildLeftPanel();
    void buildRightPanel();
    void buildBottomPanel();
    void buildStatusPanels();
    void buildPopupMenu();
    QPushButton* addButton(const char* name, const char* caption, const char* hint, void (TfrmBrowse::*handler)());
    QAction* addSortEntry(QMenu* menu, const char* name, const char* caption, BrowseSortKey key);
    void FormShow();
    void FormResize();
    bool FormCloseQuery();
    void gridDrawCell(int col, int row, CellStyle& style) const;

    // Folders, drives, the tree and the file list (frmbrowsefolders.cpp).
    // Shows folder_ in the label, the picker and the tree.
    void showFolder();
    void openFolder(const std::string& folder);
    void syncDriveCombo();
    void DriveComboBox1Change(int index);
    void rebuildTree();
    void fillTreeItem(QTreeWidgetItem* item);
    QTreeWidgetItem* addTreeItem(QTreeWidgetItem* parent, const std::string& path, const QString& text);
    void DirectoryListBox1DblClick(QTreeWidgetItem* item);
    void DirectoryListBox1Change();
    void FillGrid();
    void selectListedName();
    void pnlScanClick();

    // Marks, sorting and the actions on files (frmbrowseactions.cpp).
    std::string rowPath(int row) const;
    bool rowFileExists(int row, std::string& path) const;
    void dropMarks();
    void deleteOneFile(int row);
    void enableDeleteFiles();
    void btMarkClick();
    void gridDblClick(int row, int col);
    void gridClick(int row, int col);
    void Markall1Click();
    void Unmarkall1Click();
    void btDeleteFilesClick();
    void btDeleteDirectoryClick();
    void Sortbyname1Click(BrowseSortKey key);
    void gridMouseUp(int col);
    void btLaunchClick();
    void btViewClick();
    void Details1Click();

    std::string folder_;
    std::string listedFolder_; // the folder the grid lists
    std::string wildcard_ = "*.*";
    std::string selectedName_;
    std::vector<std::string> FileListBox1; // the listed names, in name order
    MarkedFiles marks_;
    std::vector<FileIdentity> listed_; // the listed files as seen, by row item
    FileSize folderTotal_ = 0;
    BrowseSortKey checkedSort_ = BrowseSortKey::Name;
    bool userSort = true;
    bool sorting_ = false;
    int clickRow = 0;
    int clickCol = 0;
    bool shown_ = false;

    QWidget* pnlLeft = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QTreeWidget* DirectoryListBox1 = nullptr;
    ValueLabel* Label1 = nullptr;
    StringGrid* grid = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btDeleteDirectory = nullptr;
    QPushButton* btDetails = nullptr;
    QPushButton* btLaunch = nullptr;
    QPushButton* btView = nullptr;
    QPushButton* btMark = nullptr;
    QPushButton* btDeleteFiles = nullptr;
    QPushButton* btClose = nullptr;
    ValueLabel* pnlScan = nullptr;
    ValueLabel* pnlWild = nullptr;
    ValueLabel* pnlSize = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Details1 = nullptr;
    std::array<QAction*, 5> sortEntries_{}; // by BrowseSortKey
    QAction* Markall2 = nullptr;
    QAction* Unmarkall2 = nullptr;
    QAction* Run1 = nullptr;
    QAction* View1 = nullptr;
};
