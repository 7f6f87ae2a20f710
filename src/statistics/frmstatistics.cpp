// The statistics window's frame: the notebook, the buttons, the run and its
// progress, closing, and printing. The pages are built and refreshed in
// frmstatisticspages.cpp and frmstatisticsspace.cpp.

#include "frmstatistics.h"

#include "frmwhichdrive.h"

#include "core/filehelpers.h"
#include "platform/drives.h"
#include "widgets/barchart.h"
#include "widgets/dialogservice.h"
#include "widgets/messages.h"
#include "widgets/printerservice.h"
#include "widgets/qttext.h"
#include "widgets/reports.h"
#include "widgets/stringgrid.h"
#include "widgets/textprinter.h"
#include "widgets/uiscale.h"
#include "widgets/waitcursor.h"
#include "widgets/winplace.h"

#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// pump yields to the event loop at most once in this many milliseconds, however often the scan
// calls it.
constexpr int kPumpIntervalMs = 30;
constexpr char kNotYetText[] = "Statistics haven't been collected yet!";
constexpr char kCollectingText[] = "Collecting statistics ... standby.  Press Esc or click Abort to stop.";

QPushButton* button(const char* text, const char* name, const char* hint, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setMinimumSize(UiScale::px(100), UiScale::px(25));
    return b;
}

// The drive of a drive line, with its root when the letter is a valid drive.
StatDrive driveOfLine(const std::string& line)
{
    // root stays empty when the line is empty (tested as ' '), when the letter is not a valid
    // drive, or when DriveMap has no entry for it; an invalid_argument from those lookups is
    // caught and leaves root empty as well.
    StatDrive drive{line, {}};
    try {
        const char letter = line.empty() ? ' ' : line.front();
        if (IsDriveValid(letter))
            if (const std::optional<Drive> d = DriveMap::find(letter))
                drive.root = d->root;
    } catch (const std::invalid_argument&) {
    }
    return drive;
}

} // namespace

TfrmStatistics::TfrmStatistics(QWidget* launcher) : QDialog(launcher)
{
    setObjectName(QStringLiteral("frmStatistics"));
    initAColors();
    setWindowTitle(QStringLiteral("File Statistics Not Yet Collected"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    OvcNotebook1 = new QTabWidget(this);
    OvcNotebook1->setObjectName(QStringLiteral("OvcNotebook1"));
    OvcNotebook1->addTab(makeSpacePage(), QStringLiteral("Space"));
    OvcNotebook1->addTab(makeDeletedPage(), QStringLiteral("Deleted"));
    OvcNotebook1->addTab(makeTypesPage(), QStringLiteral("Types"));
    OvcNotebook1->addTab(makeAgePage(gridSizes, Chart1, rgSize, nullptr, nullptr, true), QStringLiteral("Sizes"));
    OvcNotebook1->addTab(makeOverhangPage(), QStringLiteral("Overhang"));
    // The object names of each age page's three radio buttons.
    const char* access[3] = {"rgAccess0", "rgAccess1", "rgAccess2"};
    const char* create[3] = {"rgCreate0", "rgCreate1", "rgCreate2"};
    const char* modify[3] = {"rgModify0", "rgModify1", "rgModify2"};
    OvcNotebook1->addTab(makeAgePage(gridAccess, chartAccess, rgAccess, access,
                                     "Note: prior versions of Windows and DOS did not store the file access date.  "
                                     "Files never recorded as being accessed are probably old files that were "
                                     "converted to Windows 95.",
                                     false),
                         QStringLiteral("Access"));
    OvcNotebook1->addTab(makeAgePage(gridCreate, chartCreate, rgCreate, create,
                                     "Files never recorded as being created are probably old files that were "
                                     "converted to Windows 95.  Note: prior versions of Windows and DOS did not "
                                     "store the file creation date independent of the last file modification or "
                                     "file write date.",
                                     false),
                         QStringLiteral("Created"));
    OvcNotebook1->addTab(makeAgePage(gridModify, chartModify, rgModify, modify,
                                     "Note: prior versions of Windows and DOS treated the file creation date "
                                     "synonomously  with the last file modification date.  Therefore all files have "
                                     "a file modification date.",
                                     false),
                         QStringLiteral("Modified"));
    OvcNotebook1->addTab(makeCombinedPage(), QStringLiteral("Combined"));
    OvcNotebook1->addTab(makeAttributePage(), QStringLiteral("Attribute"));
    OvcNotebook1->addTab(makeTimePage(), QStringLiteral("Time"));
    OvcNotebook1->setCurrentIndex(Space);
    // One row of tabs, every caption whole: the tabs take only the room their text needs.
    OvcNotebook1->setUsesScrollButtons(false);
    // Small padding keeps all eleven captions on one row once scroll buttons are turned off.
    OvcNotebook1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 4px; }"));

    btOK = button("&Collect statistics", "btOK", "Start collecting statistics", this);
    btOK->setDefault(true);
    btPrint = button("&Print page", "btPrint", "Print this page only", this);
    btCancel = button("Close", "btCancel", "Cancel operation or close window", this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    pnlNotYet = new QLabel(QString::fromLatin1(kNotYetText), this);
    pnlNotYet->setObjectName(QStringLiteral("pnlNotYet"));
    pnlNotYet->setAlignment(Qt::AlignCenter);
    pnlNotYet->setAutoFillBackground(true);
    QPalette yellow = pnlNotYet->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    yellow.setColor(QPalette::WindowText, Qt::black);
    pnlNotYet->setPalette(yellow);
    QFont bold = pnlNotYet->font();
    bold.setBold(true);
    pnlNotYet->setFont(bold);
    // btAbort is a child of pnlNotYet, so it is shown and hidden with the panel; placeNotYet sets
    // its position.
    btAbort = button("Abort", "btAbort", "", pnlNotYet);
    btAbort->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btOK, btPrint, btCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(UiScale::px(3), UiScale::px(3), UiScale::px(3), 0);
    layout->addWidget(OvcNotebook1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    connect(btOK, &QPushButton::clicked, this, &TfrmStatistics::btOKClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmStatistics::btPrintClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmStatistics::btCancelClick);
    connect(btAbort, &QPushButton::clicked, this, &TfrmStatistics::btAbortClick);
    connect(OvcNotebook1, &QTabWidget::currentChanged, this, &TfrmStatistics::OvcNotebook1PageChanged);

    // Clicking either pie chart starts or stops this timer (see eventFilter).
    Timer1 = new QTimer(this);
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &TfrmStatistics::Timer1Timer);

    // Exit in the launcher during a run ends the run first (see eventFilter).
    if (launcher)
        launcher->installEventFilter(this);

    // The design size, wider when a grid's columns (each at least as wide as
    // its widest value) need more room.
    int widestGrid = 0;
    for (const StringGrid* grid : findChildren<StringGrid*>()) {
        int columns = 0;
        for (int c = 0; c < grid->colCount(); ++c)
            columns += grid->columnWidth(c);
        widestGrid = std::max(widestGrid, columns);
    }
    // The window gets a fixed size: if px leaves values unchanged and the widest grid's columns
    // sum to 700, the width is max(632, 748) = 748.
    setFixedSize(std::max(UiScale::px(632), widestGrid + UiScale::px(48)), UiScale::px(431));
    // Colours the current tab and sets the panel's visibility before the first show.
    OvcNotebook1PageChanged(Space);
}

TfrmStatistics::~TfrmStatistics() = default;

void TfrmStatistics::showStatistics()
{
    // The window is centred each time it goes from hidden to visible, not when it is already on
    // screen.
    if (!isVisible())
        TWinPlace::centre(this);
    show();
    raise();
    activateWindow();
}

void TfrmStatistics::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Unlike the picker, the setup runs on every show, so the Types header and the disk size are
    // redone each time.
    FormShow();
}

void TfrmStatistics::FormShow()
{
    // Row 0 of gridTypes holds these captions; the run clears only the rows below it.
    gridTypes->setCell(0, 0, "Extension");
    gridTypes->setCell(1, 0, "Type");
    gridTypes->setCell(2, 0, "Size");
    gridTypes->setCell(3, 0, "# Files");
    gridTypes->setCell(4, 0, "Avg File Size");
    doDiskSize();
    OvcNotebook1PageChanged(OvcNotebook1->currentIndex());
}

void TfrmStatistics::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeNotYet();
}

void TfrmStatistics::placeNotYet()
{
    // Over the page area, below the tabs.
    const QRect tabs = OvcNotebook1->geometry();
    const int tabBar = OvcNotebook1->tabBar()->height();
    // The panel covers the page area, leaving the tab row clickable.
    pnlNotYet->setGeometry(tabs.adjusted(0, tabBar, 0, 0));
    const QSize size = btAbort->minimumSize();
    // btAbort is centred across the panel and placed two-thirds of the way down.
    btAbort->setGeometry((pnlNotYet->width() - size.width()) / 2, pnlNotYet->height() * 2 / 3, size.width(),
                         size.height());
    // Raised so it stays above the page widgets, which were created before it.
    pnlNotYet->raise();
}

void TfrmStatistics::OvcNotebook1PageChanged(int page)
{
    QTabBar* bar = OvcNotebook1->tabBar();
    // The current tab's caption is red, the others in the palette's text colour.
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, i == page ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    // Deleted and Space show data without a run, so the panel is hidden there; the other pages
    // stay covered until statsCollected.
    if (page == Deleted) {
        showFilesDeleted();
        pnlNotYet->hide();
    } else if (page == Space) {
        doDiskSize();
        pnlNotYet->hide();
    } else {
        pnlNotYet->setVisible(!run_.statsCollected);
        placeNotYet();
    }
}

void TfrmStatistics::setOverhangEnabled(bool on)
{
    // The page moves to Sizes first, so the current page is never a disabled tab.
    if (!on && OvcNotebook1->currentIndex() == Overhang)
        OvcNotebook1->setCurrentIndex(Sizes);
    OvcNotebook1->setTabEnabled(Overhang, on);
}

void TfrmStatistics::btOKClick()
{
    std::vector<std::string> lines;
    {
        // The wizard lives in this block, so it is gone before the scan starts.
        TfrmWhichDrive wizard(this);
        if (wizard.exec() != QDialog::Accepted)
            return;
        lines = wizard.selectedDrives();
        // Select-all is stored as a default TTypeSelection; any other mode keeps the wizard's
        // types.
        run_.selection = wizard.mode() == TTypeSelection::Mode::selectAll
                             ? TTypeSelection{}
                             : TTypeSelection(wizard.mode(), wizard.selectedTypes());
    }
    if (lines.empty())
        return;
    std::vector<StatDrive> drives;
    drives.reserve(lines.size());
    for (const std::string& line : lines)
        drives.push_back(driveOfLine(line));
    // A total of zero or less stops before anything on the pages is cleared.
    if (StatCollector::computePickListTotal(drives) <= 0) {
        ShowErrorBox("Could not compute the total size of the disk drives selected.  Cannot proceed with "
                     "statistics.");
        return;
    }
    // Clears a request left over from an earlier run.
    run_.abortRequested = false;
    if (drives.size() > 1)
        ShowInfoBox("Since you selected more than one drive to analyze, the Cluster Overhang tab will be disabled.  "
                    "You may quit the analysis at any time by clicking CANCEL or by pressing ESC.");
    else
        ShowInfoBox("Disk Drive " + drives.front().line + " will be scanned.  The analysis " +
                    "may take some time.  You may quit at any time by clicking Abort or pressing ESC.");
    // Rows from 1 down are cleared, keeping the header row.
    gridTypes->model().clearRows(1);
    gridTypes->refresh();
    setOverhangEnabled(drives.size() == 1);

    // Each drive sets the wait cursor in driveStarting and clears it in driveWalked. The hooks
    // capture hourglass and other locals by reference, so they are valid only while run_.run is
    // executing.
    std::optional<WaitCursor> hourglass;
    StatCollector::Hooks hooks;
    hooks.pump = [this] { pump(); };
    hooks.cantOpen = [](const std::string& line) { ShowErrorBox("Can't open drive " + line); };
    hooks.driveStarting = [&] {
        pnlNotYet->setText(QString::fromLatin1(kCollectingText));
        btAbort->show();
        StatusBar1->clearMessage();
        disenable(false);
        hourglass.emplace();
        // Invalidated so the first pump of each drive updates the window at once.
        pumpClock_.invalidate();
    };
    hooks.driveWalked = [&] {
        refreshPages();
        StatusBar1->showMessage(toQt(withMisses(run_.finishedText(), run_.misses)));
        hourglass.reset();
        disenable(true);
    };
    hooks.driveEnded = [this] { setWindowTitle(toQt(run_.captionText())); };
    run_.run(drives, hooks);

    btAbort->hide();
    // After the run the panel follows statsCollected, unless the page is Space or Deleted.
    if (OvcNotebook1->currentIndex() != Space && OvcNotebook1->currentIndex() != Deleted)
        pnlNotYet->setVisible(!run_.statsCollected);
    if (closeLauncherAfterRun_) {
        closeLauncherAfterRun_ = false;
        // The close is queued until this handler has returned to the event loop, since the
        // launcher's close event was refused while the scan ran.
        if (QWidget* launcher = parentWidget())
            QTimer::singleShot(0, launcher, &QWidget::close);
    }
}

void TfrmStatistics::pump()
{
    // Throttled: a thousand calls within 30 ms process events once.
    if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs)
        return;
    const std::string status = run_.statusText();
    if (!status.empty())
        StatusBar1->showMessage(toQt(status));
    // The scan runs on this thread, so the window sees Abort, Esc and close requests only here.
    QCoreApplication::processEvents();
    pumpClock_.start();
}

void TfrmStatistics::disenable(bool on)
{
    QWidget* const controls[] = {btPrint,      btOK,        rgCombine[1], rgCombine[2], rgSpace1,    rgSpace2,
                                 pckStatDrive, Button1,     rgTypes[0],   rgTypes[1],   rgTypes[2],  rgTypes[3],
                                 rgSize[0],    rgSize[1],   rgSize[2],    rgAccess[0],  rgAccess[1], rgAccess[2],
                                 rgCreate[0],  rgCreate[1], rgCreate[2],  rgModify[0],  rgModify[1], rgModify[2]};
    // Turned off from driveStarting until driveWalked, so the user cannot change a page's view
    // while the scan is writing to it.
    for (QWidget* w : controls)
        w->setEnabled(on);
}

void TfrmStatistics::refreshPages()
{
    // Overhang figures are filled only for a single-drive run, matching setOverhangEnabled.
    if (run_.driveCount() == 1)
        doOverHang();
    doFileTypes();
    doFileSizes();
    doFileAttrs();
    fillGrid(gridAccess, StatPage::Access);
    fillGrid(gridCreate, StatPage::Created);
    fillGrid(gridModify, StatPage::Modified);
    fillGrid(gridCombine, StatPage::Combined);
    doFileTimes();
    doFileAges();
    // Re-sorting the types grid after doFileTypes keeps the user's chosen order.
    SortbyExtensionClick(SortbyExtension);
}

void TfrmStatistics::btCancelClick()
{
    // During a run, Close only asks the scan to stop; the window stays, showing what was
    // collected.
    if (run_.scanRunning)
        run_.abortRequested = true;
    else
        hide();
}

void TfrmStatistics::btAbortClick()
{
    if (run_.scanRunning)
        run_.abortRequested = true;
}

void TfrmStatistics::reject()
{
    // Esc reaches reject, so it too aborts a run instead of closing the window.
    btCancelClick();
}

void TfrmStatistics::closeEvent(QCloseEvent* event)
{
    // The title bar's close does what Close does: during a run it stops the
    // run and the window stays, showing what was collected.
    if (run_.scanRunning) {
        run_.abortRequested = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TfrmStatistics::eventFilter(QObject* watched, QEvent* event)
{
    // Only the launcher's close is held back, and only while a scan runs; closeLauncherAfterRun_
    // has btOKClick close it afterwards.
    if (watched == parent() && event->type() == QEvent::Close && run_.scanRunning) {
        // The walk is on the stack below this event: stop it, and close the
        // launcher once it has returned.
        run_.abortRequested = true;
        closeLauncherAfterRun_ = true;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == chartPie->viewport() || watched == chartSpacePie->viewport())) {
        // Returning false lets the chart still receive the click.
        Timer1->isActive() ? Timer1->stop() : Timer1->start();
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmStatistics::btPrintClick()
{
    if (DialogService::print(this, false) == PrintAnswer::Cancel)
        return;
    // The Types page prints as a text report of its grid; every other page prints as a picture of
    // the window.
    if (OvcNotebook1->currentIndex() == Types && gridTypes->isVisible()) {
        PrintGridReport(*gridTypes, "File types for drive " + run_.currentDrive);
        return;
    }
    changeBackgroundColor(Qt::white);
    // The window is grabbed on white and its colours restored straight away, so the change is
    // never left on screen.
    const QImage image = grab().toImage();
    changeBackgroundColor(QColor());
    TextPrinter& printer = PrinterService::textPrinter();
    const bool ok = printer.begin(TextPrinter::reportFont()) && printer.printImage(image);
    // end runs even when begin or printImage failed, so the printer is closed on every path.
    if (!printer.end() || !ok)
        ShowPrintError();
}

void TfrmStatistics::changeBackgroundColor(const QColor& color)
{
    // An invalid colour puts the palette's own colours back.
    const auto paint = [&](QWidget* w) {
        w->setAutoFillBackground(color.isValid());
        QPalette p = w->palette();
        // With an invalid colour the window's own Window colour is used, and auto-fill is turned
        // off again.
        p.setColor(QPalette::Window, color.isValid() ? color : palette().color(QPalette::Window));
        w->setPalette(p);
    };
    paint(this);
    paint(OvcNotebook1);
    paint(pckStatDrive);
    for (QChartView* chart : findChildren<QChartView*>()) {
        // Restoring puts chart backgrounds back to white, not to the palette colour.
        chart->chart()->setBackgroundBrush(color.isValid() ? QBrush(color) : QBrush(Qt::white));
        paint(chart);
    }
    for (StringGrid* grid : findChildren<StringGrid*>()) {
        // gridTypes is skipped, so its colours are never changed.
        if (grid == gridTypes)
            continue;
        grid->setCellColor(color);
        grid->setFixedColor(color);
    }
}
