// TfrmClean: construction, layout, the types list, showing and closing.

#include "frmclean.h"

#include "frmtempfiles.h"

#include "core/settingsfile.h"
#include "widgets/buttonrow.h"
#include "widgets/drivechecklist.h"
#include "widgets/filetypelist.h"
#include "widgets/scanpump.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The top panel at 96 dpi: the types list and its button on the left, the
// drive list at the right edge, the row of buttons along the bottom.
constexpr int kPanelHeight = 150;
// The least width of the top panel; the constructor raises the window's minimum above it when the
// button row plus the drive list need more.
constexpr int kPanelRight = 577;
// Top of the button row; the drive list starts at y 6 and is kButtonTop - 10 = 110 high, so it
// ends at 116, above the buttons.
constexpr int kButtonTop = 120;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 3;
constexpr int kDriveListWidth = 150;
// Gap between the drive list's right edge and the window's right edge, which FormResize keeps.
constexpr int kDriveListRightGap = 8;

// Grid columns 0 to 4 at 96 dpi; "Type" takes the rest of the width.
constexpr std::array<int, 5> kColumnWidths{64, 64, 64, 64, 296};
// Taken off the Type column along with whatever columns 0 to 4 use, as FormResize computes it.
constexpr int kTypeColumnSlack = 25;

void place(QWidget* widget, int x, int y, int w, int h)
{
    // Coordinates are given at 96 dpi and scaled by UiScale.
    widget->setGeometry(UiScale::rect(x, y, w, h));
}

template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmClean::TfrmClean(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClean"));
    setWindowTitle(QStringLiteral("Find and delete temporary files"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    // Order matters: buildPopupMenu hooks its menu to grid, so buildGrid must come first, and
    // ClearGrid at the end needs the buttons, grid and sort entries all made.
    buildTopPanel();
    buildGrid();
    buildPopupMenu();
    pnlSel = named(new ValueLabel(ValueFit::path(), this), "pnlSel");
    pnlSel->setFrameShape(QFrame::Panel);
    pnlSel->setFrameShadow(QFrame::Sunken);
    pump_ = new ScanPump(this, pnlSel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Only the grid stretches; the panel and the status line keep their heights.
    layout->addWidget(grid, 1);
    layout->addWidget(pnlSel);

    // The buttons, as wide as their captions need, keep clear of the drive list.
    const int buttonsRight = layOutButtons();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a width of 1024 is assumed.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // Example at scale 1: if the buttons end at 500, this is max(577, 500 + 166) = 666, so the
    // minimum width is 669 unless the screen's available width less 10 is smaller.
    const int panelRight = std::max(UiScale::px(kPanelRight), buttonsRight + UiScale::px(kDriveListWidth + 16));
    setMinimumSize(std::min(panelRight + UiScale::px(3), screenWidth - 10), 2 * UiScale::px(kPanelHeight));
    // Starts at 760 by 460 scaled, or at the minimum size where that is larger.
    resize(std::max(minimumWidth(), UiScale::px(760)), std::max(minimumHeight(), UiScale::px(460)));
    ClearGrid();
}

TfrmClean::~TfrmClean() = default;

void TfrmClean::buildTopPanel()
{
    Panel1 = named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(UiScale::px(kPanelHeight));
    Label2 = named(new QLabel(QStringLiteral("Temporary file types to search and clean."), Panel1), "Label2");
    place(Label2, 8, 4, 300, 18);
    PickList1 = named(new FileTypeList(Panel1), "PickList1");
    PickList1->setSorted(true);
    PickList1->setClickToggles(true);
    PickList1->setToolTip(QStringLiteral("File extensions/types of temporary files"));
    place(PickList1, 8, 24, 300, 88);
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    QAction* selectAll = named(PopupMenu2->addAction(QStringLiteral("Select All")), "SelectAll2");
    QAction* deselectAll = named(PopupMenu2->addAction(QStringLiteral("Deselect All")), "DeselectAll2");
    connect(selectAll, &QAction::triggered, this, [this] { PickList1->selectAllLines(true); });
    connect(deselectAll, &QAction::triggered, this, [this] { PickList1->selectAllLines(false); });
    PickList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PickList1, &FileTypeList::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(PickList1->viewport()->mapToGlobal(at)); });

    btEdit = addButton("btEdit", "Add/Delete", "Add, delete temporary file extensions");
    place(btEdit, 316, 24, 80, 25);
    connect(btEdit, &QPushButton::clicked, this, &TfrmClean::btEditClick);

    pckDrive = named(new DriveCheckList(Panel1), "pckDrive");
    // FormResize moves it to the right edge; only its y and size come from here.
    place(pckDrive, 420, 6, kDriveListWidth, kButtonTop - 10);
    FillDriveCheckList(*pckDrive);
    connect(pckDrive, &DriveCheckList::clicked, this, &TfrmClean::pckDriveClick);

    btScan = addButton("btScan", "&Start", "Start scanning for temporary files");
    btScan->setDefault(true);
    btClose = addButton("btClose", "Close", "Close window");
    btAbort = addButton("btAbort", "&Abort", "Abort scan");
    btMark = addButton("btMark", "&Mark", "Mark file for deletion (double click on grid also works)");
    btDelete = addButton("btDelete", "Delete", "Delete marked files");
    btPrint = addButton("btPrint", "&Print", "Print list of files");
    btClip = addButton("btClip", "C&lipboard", "Copy list of files to clipboard");
    btBrowse = addButton("btBrowse", "&Browse", "Browse this file and folder");
    btDetails = addButton("btDetails", "&Details", "View more file details");
    // These stay hidden until a scan finds files; btAbort shows only while scanning.
    for (QPushButton* hidden : {btAbort, btMark, btDelete, btPrint, btClip, btBrowse, btDetails})
        hidden->hide();
    // Sets Start's state now that btScan exists and the drive list is filled.
    pckDriveClick();

    connect(btScan, &QPushButton::clicked, this, &TfrmClean::btScanClick);
    connect(btClose, &QPushButton::clicked, this, &TfrmClean::close);
    connect(btAbort, &QPushButton::clicked, this, &TfrmClean::btAbortClick);
    connect(btMark, &QPushButton::clicked, this, &TfrmClean::DeleteAllFiles);
    connect(btDelete, &QPushButton::clicked, this, &TfrmClean::btDeleteClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmClean::btPrintClick);
    connect(btClip, &QPushButton::clicked, this, &TfrmClean::btClipClick);
    connect(btBrowse, &QPushButton::clicked, this, &TfrmClean::BrowseDirectory1Click);
    connect(btDetails, &QPushButton::clicked, this, &TfrmClean::Details1Click);
}

QPushButton* TfrmClean::addButton(const char* name, const char* caption, const char* hint)
{
    auto* button = named(new QPushButton(QString::fromLatin1(caption), Panel1), name);
    button->setToolTip(QString::fromLatin1(hint));
    // Not auto-default, so a focused button never takes Enter away from btScan.
    button->setAutoDefault(false);
    return button;
}

// From the left, 3 pixels apart, each at least wide enough for its caption;
// "&Abort" and "&Mark" share one place, as only one of them is ever shown.
// Returns the row's right edge.
int TfrmClean::layOutButtons()
{
    return LayOutButtonRow(
        {{btScan}, {btClose}, {btAbort, btMark}, {btDelete}, {btPrint}, {btClip}, {btBrowse}, {btDetails}},
        {kButtonGap, kButtonTop, kButtonWidth, kButtonHeight, kButtonGap});
}

void TfrmClean::buildGrid()
{
    grid = named(new StringGrid(this), "grid");
    grid->setToolTip(QStringLiteral("Double click to mark for deletion"));
    grid->setRowSelect(true);
    // Right-aligns the Size column; other columns keep the grid's default style.
    grid->setDrawHook([](int col, int, CellStyle& style) {
        if (col == static_cast<int>(CleanColumn::Size))
            style.align = Qt::AlignRight;
    });
    const std::array<ValueFit, kCleanColumns> fits{ValueFit::size(), ValueFit::date(), ValueFit::time(),
                                                   ValueFit::date(), ValueFit::path(), ValueFit::text()};
    for (size_t col = 0; col < fits.size(); ++col)
        grid->setColumnFit(static_cast<int>(col), fits[col]);
    // Records the last plain click; gridDblClick marks only when that click was below header row
    // 0.
    connect(grid, &StringGrid::plainClicked, this, [this](int row, int col) {
        clickRow = row;
        clickCol = col;
    });
    // Delete, on release, toggles the current row's mark and steps down, as &Mark does.
    connect(grid, &StringGrid::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Delete)
            DeleteAllFiles();
    });
    connect(grid, &StringGrid::cellDoubleClicked, this, &TfrmClean::gridDblClick);
    connect(grid, &StringGrid::headerPlainClicked, this, &TfrmClean::gridMouseUp);
}

void TfrmClean::buildPopupMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    QAction* details = named(PopupMenu1->addAction(QStringLiteral("Details")), "Details1");
    connect(details, &QAction::triggered, this, &TfrmClean::Details1Click);

    QMenu* sort = named(PopupMenu1->addMenu(QStringLiteral("Sort")), "Sortbysize1");
    static const char* const names[] = {"Size1", "Date1", "Accessdate1", "Name1", "Type1"};
    static const char* const captions[] = {"&Size", "&Date", "&Access date", "&Name", "&Type"};
    // Entry i stands for SortKey i, so names, captions and sortEntries_ must keep the same
    // five-item order.
    for (size_t i = 0; i < sortEntries_.size(); ++i) {
        QAction* entry = named(sort->addAction(QString::fromLatin1(captions[i])), names[i]);
        entry->setCheckable(true);
        // Size starts checked, the sort a finished scan applies.
        entry->setChecked(i == 0);
        connect(entry, &QAction::triggered, this, [this, i] { sortGrid(static_cast<SortKey>(i)); });
        sortEntries_[i] = entry;
    }

    QMenu* mark = named(PopupMenu1->addMenu(QStringLiteral("Mark")), "N1");
    QAction* markAll = named(mark->addAction(QStringLiteral("Mark all")), "Markall2");
    QAction* unmarkAll = named(mark->addAction(QStringLiteral("Unmark All")), "UnmarkAll2");
    connect(markAll, &QAction::triggered, this, &TfrmClean::Markall1Click);
    connect(unmarkAll, &QAction::triggered, this, &TfrmClean::Unmarkall1Click);

    QMenu* resize = named(PopupMenu1->addMenu(QStringLiteral("Resize")), "Resize1");
    Shrinktoppanel1 = named(resize->addAction(QStringLiteral("Shrink top panel")), "Shrinktoppanel1");
    Restoretoppanel1 = named(resize->addAction(QStringLiteral("Restore top panel")), "Restoretoppanel1");
    // Disabled until the panel is shrunk; the two entries always have opposite enablement.
    Restoretoppanel1->setEnabled(false);
    connect(Shrinktoppanel1, &QAction::triggered, this, &TfrmClean::Shrinktoppanel1Click);
    connect(Restoretoppanel1, &QAction::triggered, this, &TfrmClean::Restoretoppanel1Click);

    PopupMenu1->addSeparator();
    QAction* run = named(PopupMenu1->addAction(QStringLiteral("Run")), "Run1");
    QAction* view = named(PopupMenu1->addAction(QStringLiteral("View")), "View1");
    connect(run, &QAction::triggered, this, &TfrmClean::Run1Click);
    connect(view, &QAction::triggered, this, &TfrmClean::View1Click);

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &StringGrid::customContextMenuRequested, this, [this](const QPoint& at) {
        // No menu while a scan runs.
        if (!scanning_)
            PopupMenu1->popup(grid->viewport()->mapToGlobal(at));
    });
}

void TfrmClean::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the window again keeps the list, grid and
    // marks.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmClean::FormShow()
{
    loadTypes(true);
    // Recorded for Restore top panel, since shrinking sets the panel's height to 0.
    topPanelHeight = Panel1->height();
    ClearGrid();
    pnlSel->clear();
    // Centred first, then the stored place is applied over it; FormResize in between lays out the
    // columns for the current width.
    TWinPlace::centre(this);
    FormResize();
    TWinPlace::quickClean().restore(this);
}

// The list as stored; every line selected at show, none after an edit.
void TfrmClean::loadTypes(bool selectAll)
{
    // Read from the stored "TempFiles" list each time, so changes saved by the editor show up.
    PickList1->setLines(LoadList("TempFiles"));
    PickList1->selectAllLines(selectAll);
}

void TfrmClean::btEditClick()
{
    {
        // Scoped so the editor is gone before the list is reloaded.
        TfrmTempFiles editor(this);
        editor.exec();
    }
    // Reloaded with no line selected, so Start reports an error until the user selects a line.
    loadTypes(false);
}

void TfrmClean::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmClean::FormResize()
{
    // Value columns are at least as wide as their widest value.
    int used = 0;
    for (size_t c = 0; c < kColumnWidths.size(); ++c) {
        grid->setColumnWidth(static_cast<int>(c), UiScale::px(kColumnWidths[c]));
        // Summed from the widths the grid kept, which a column fit can make larger than asked.
        used += grid->columnWidth(static_cast<int>(c));
    }
    // Type gets the rest: at scale 1 and width 760, 760 - (4 × 64 + 296) - 25 = 183.
    grid->setColumnWidth(static_cast<int>(CleanColumn::Type), width() - used - UiScale::px(kTypeColumnSlack));
    // Keeps the drive list's right edge 8 scaled pixels inside the window: at width 760 and scale
    // 1 it sits at x 602.
    pckDrive->move(width() - UiScale::px(kDriveListRightGap) - pckDrive->width(), pckDrive->y());
}

void TfrmClean::pckDriveClick()
{
    // Start needs at least one ticked drive; setScanning(false) also calls this to restore the
    // state.
    btScan->setEnabled(pckDrive->anyChecked());
}

void TfrmClean::Shrinktoppanel1Click()
{
    // Height 0 hides the panel and gives its room to the grid; the two entries swap enablement, so
    // only the reverse action is offered.
    Panel1->setFixedHeight(0);
    Restoretoppanel1->setEnabled(true);
    Shrinktoppanel1->setEnabled(false);
}

void TfrmClean::Restoretoppanel1Click()
{
    // Back to the height recorded at first show.
    Panel1->setFixedHeight(topPanelHeight);
    Restoretoppanel1->setEnabled(false);
    Shrinktoppanel1->setEnabled(true);
}

void TfrmClean::closeEvent(QCloseEvent* event)
{
    if (scanning_) {
        // While scanning, the event is refused before QDialog's own handling, so the close box
        // neither closes nor reaches reject.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmClean::reject()
{
    if (scanning_) {
        // btAbortClick hides btAbort, so a second Esc during the same scan does nothing more.
        if (btAbort->isVisible())
            btAbortClick();
        return;
    }
    QDialog::reject();
}

void TfrmClean::done(int result)
{
    // Saved before the base done hides the window, whatever the result; a reject during a scan
    // returns before reaching here, so nothing is saved then.
    TWinPlace::quickClean().saveShowingErrors(this);
    QDialog::done(result);
}
