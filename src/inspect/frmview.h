#pragma once
// The file viewer window: one file shown read-only as text or hex, with
// search, go to line, selection and copy, printing, a choice of fixed-pitch
// font, tab settings, and a peek at the readable strings of the file (a
// second viewer on a temporary file). The caller sets FileName, shows the
// window modally and frees it afterwards.

#include <QDialog>
#include <string>

class FileViewer;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QWidget;

class TfrmView : public QDialog {
    Q_OBJECT
public:
    explicit TfrmView(QWidget* parent = nullptr);

    // Full path of the file to show, set before showing.
    std::string FileName;

    // For the strings view: hides "Pee&k at strings", the text and hex
    // buttons and the "&Hex Mode" entry.
    void hideStringsControls();

    FileViewer* viewer() const { return Viewer1; }
    // The text of a status section (0 to 3).
    QString statusSection(int section) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void done(int result) override;

private:
    void buildMenus();
    void buildPanel();
    void buildStatus();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, void (TfrmView::*handler)());
    bool fileHasLines() const;

    void FormShow();
    void FormResize();
    void FormDestroy();
    void Viewer1ShowStatus();
    void File1Click();
    void Clipboard1Click();
    void Search1Click();
    void Open1Click();
    void Print1Click();
    void PrintSetup1Click();
    void Exit1Click();
    void btCloseClick();
    void Copy1Click();
    void SelectAll1Click();
    void Find1Click();
    void FindNext1Click();
    void GotoLine1Click();
    void HexMode1Click();
    void rbAsciiClick();
    void rbHexClick();
    void TabExpansion1Click();
    void TabSize1Click();
    void Font1Click();
    void btStringsClick();
    void filesDropped(const std::string& path);
    void searchAndReport(const std::string& text, bool backward, bool matchCase, bool global);

    bool shown_ = false;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Clipboard1 = nullptr;
    QMenu* Search1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* GotoLine1 = nullptr;
    QAction* HexMode1 = nullptr;
    QAction* TabExpansion1 = nullptr;
    QAction* TabSize1 = nullptr;
    QAction* Font1 = nullptr;

    FileViewer* Viewer1 = nullptr;
    QWidget* Panel1 = nullptr;
    QRadioButton* rbAscii = nullptr;
    QRadioButton* rbHex = nullptr;
    QPushButton* btFont = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btStrings = nullptr;
    QPushButton* btClose = nullptr;
    QWidget* Header1 = nullptr;
    QLabel* sections_[4] = {};
};
