#pragma once
// The statistics window: runs a collection over the drives and file types
// chosen in the wizard, shows progress in its status bar and caption, and
// holds eleven pages: the drives' space, the tally of space won back, and
// nine pages of results. Made once with the launcher and only hidden when
// closed, so the results of the last run stay until the next one.

#include "statcollector.h"
#include "statpages.h"

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <string>
#include <vector>

class BarChart;
class QBarSet;
class QButtonGroup;
class QChart;
class QChartView;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPieSeries;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class StackedBarChart;
class QTabWidget;
class QTimer;
class QMenu;
class QAction;
class StringGrid;

class TfrmStatistics : public QDialog {
    Q_OBJECT
public:
    enum Page { Space, Deleted, Types, Sizes, Overhang, Access, Created, Modified, Combined, Attribute, Time };

    explicit TfrmStatistics(QWidget* launcher = nullptr);
    ~TfrmStatistics() override;

    // "&Statistics" in the launcher: shows the window, or brings it to the front.
    void showStatistics();
    const StatCollector& collector() const { return run_; }

    void btOKClick();
    void btCancelClick();
    void btAbortClick();
    void btPrintClick();
    void SortbyExtensionClick(QAction* item);
    void doDiskSize();

    QTabWidget* OvcNotebook1 = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* pnlNotYet = nullptr;
    QPushButton* btAbort = nullptr;

    // "Space"
    QListWidget* pckStatDrive = nullptr;
    StackedBarChart* chartSpaceBar = nullptr;
    QBarSet* Series4 = nullptr; // free space
    QBarSet* Series5 = nullptr; // used space
    QChartView* chartSpacePie = nullptr;
    QPieSeries* Series3 = nullptr;
    QRadioButton* rgSpace1 = nullptr;
    QRadioButton* rgSpace2 = nullptr;
    QLabel *lblTotal = nullptr, *lblFree = nullptr, *lblUsed = nullptr, *lblTot = nullptr, *lblPct = nullptr,
           *lblPct2 = nullptr, *lblTotalC = nullptr, *lblFreeC = nullptr, *Label26 = nullptr;
    QLabel *Panel1 = nullptr, *Panel2 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    int drivesShown = 0;

    // "Deleted"
    QLineEdit *edNdelete = nullptr, *edSzDelete = nullptr, *edNWaste = nullptr, *edSzWaste = nullptr;
    QLabel* lblSince1 = nullptr;
    QPushButton* Button1 = nullptr;

    // "Types"
    StringGrid* gridTypes = nullptr;
    QChartView* chartPie = nullptr;
    QPieSeries* Series2 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    std::array<QRadioButton*, 4> rgTypes{};
    QMenu* PopupMenu1 = nullptr;
    QAction *SortbyExtension = nullptr, *SortbyType = nullptr, *SortbySize = nullptr, *SortbyNumFiles = nullptr,
            *SortbyAverageFileSize1 = nullptr;

    // "Sizes", "Access", "Created", "Modified", "Combined"
    StringGrid *gridSizes = nullptr, *gridAccess = nullptr, *gridCreate = nullptr, *gridModify = nullptr,
               *gridCombine = nullptr;
    BarChart *Chart1 = nullptr, *chartAccess = nullptr, *chartCreate = nullptr, *chartModify = nullptr;
    QChartView* chartCombine = nullptr;
    std::array<QRadioButton*, 3> rgSize{}, rgAccess{}, rgCreate{}, rgModify{}, rgCombine{};

    // "Overhang"
    std::array<QLabel*, 5> lblOver{}, lblCSize{};
    BarChart* chartOverhang = nullptr;
    QLabel* imArrow = nullptr;
    QWidget* pnlOverhang = nullptr;
    QLabel *lblNumFiles = nullptr, *lblSize = nullptr, *lblLbl = nullptr;

    // "Attribute"
    std::array<QLabel*, 4> lblN{}, lblSz{}; // hidden, read-only, system, archive
    BarChart *Chart2 = nullptr, *Chart3 = nullptr;

    // "Time"
    QChart* Chart4 = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSpacePage();
    QWidget* makeDeletedPage();
    QWidget* makeTypesPage();
    QWidget* makeAgePage(StringGrid*& grid, BarChart*& chart, std::array<QRadioButton*, 3>& radios,
                         const char* names[3], const char* note, bool sizes);
    QWidget* makeCombinedPage();
    QWidget* makeOverhangPage();
    QWidget* makeAttributePage();
    QWidget* makeTimePage();

    void FormShow();
    void OvcNotebook1PageChanged(int page);
    void placeNotYet();
    void disenable(bool on);
    void pump();
    void refreshPages();
    void setOverhangEnabled(bool on);

    void doFileTypes();
    void rgTypesClick();
    void doFileSizes();
    void rgSizesClick();
    void fillGrid(StringGrid* grid, StatPage page);
    void rgAccessClick();
    void doFileAges();
    void doFileAttrs();
    void doFileTimes();
    void doOverHang();
    void rgSpaceClick();
    void showFilesDeleted();
    void Button1Click();
    void Timer1Timer();
    void turnPie(QPieSeries* pie, QScrollBar* bar, int angle);
    void changeBackgroundColor(const QColor& color);
    void initAColors();

    StatCollector run_;
    std::array<QColor, 13> barColors{}; // index 1 to 12
    QTimer* Timer1 = nullptr;
    QElapsedTimer pumpClock_;
    QGridLayout* overhangGrid_ = nullptr;
    bool inDiskSize_ = false;
    bool closeLauncherAfterRun_ = false;
    bool shown_ = false;
};
