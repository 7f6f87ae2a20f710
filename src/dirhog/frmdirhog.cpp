// TfrmDirHog: construction, layout, showing and closing.

#include "frmdirhog.h"

#include "widgets/buttonrow.h"
#include "widgets/drivechecklist.h"
#include "widgets/qttext.h"
#include "widgets/scanpump.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The top panel at 96 dpi: the explanations, a row of buttons under them and
// the drive list at the right edge.
constexpr int kPanelHeight = 96;
// In 96-dpi units, like every constant here: the buttons sit below the two explanation rows, which
// run from 10 to 50.
constexpr int kButtonTop = 62;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 3;
// Only the drive list's starting place and the lower bound for the button row's right edge in the
// constructor; FormResize then moves the list to the right edge.
constexpr int kDriveListLeft = 560;
constexpr int kDriveListWidth = 150;
constexpr int kDriveListRightGap = 10;

// Grid columns 0 to 4 at 96 dpi; "Name" takes the rest of the width but 25.
constexpr std::array<int, 5> kColumnWidths{80, 40, 40, 70, 90};
// Taken from the width left over after columns 0 to 4 when FormResize sizes the Name column.
constexpr int kNameColumnSlack = 25;

// Takes 96-dpi coordinates and lets UiScale::rect scale them, so every placement in this file is
// written as at 96 dpi.
void place(QWidget* widget, int x, int y, int w, int h)
{
    widget->setGeometry(UiScale::rect(x, y, w, h));
}

// Returns the same pointer, so a widget can be created, named and stored in one expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Plain text keeps the explanation texts from being read as rich text.
QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The build order matters: buildPopupMenu hooks the grid's context menu, so buildGrid must run
// first. ScanPump is given pnlScan, so the label must exist before it.
TfrmDirHog::TfrmDirHog(QWidget* parent) : QDialog(parent), capacitySource_(&DirHogScan::driveCapacity)
{
    setObjectName(QStringLiteral("frmDirHog"));
    setWindowTitle(QStringLiteral("Folder Hogs"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    buildTopPanel();
    buildGrid();
    buildPopupMenu();
    pnlScan = named(new ValueLabel(ValueFit::path(), this), "pnlScan");
    pnlScan->setFrameShape(QFrame::Panel);
    pnlScan->setFrameShadow(QFrame::Sunken);
    pump_ = new ScanPump(this, pnlScan);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(grid, 1);
    layout->addWidget(pnlScan);

    // Falls back to a 1024-pixel width when there is no primary screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The buttons, as wide as their captions need, keep clear of the drive list.
    const int panelRight =
        std::max(UiScale::px(kDriveListLeft), buttonRowRight_) + UiScale::px(kDriveListWidth + kDriveListRightGap);
    // For example, with a button row ending at 600 and the list at 560: panelRight = 600 + 160 =
    // 760, the minimum width is 763, capped at the screen width less 10. The minimum height is
    // twice the panel's height.
    setMinimumSize(std::min(panelRight + UiScale::px(3), screenWidth - 10), 2 * UiScale::px(kPanelHeight));
    // Starts at 760 by 460 (scaled), or at the minimum size if that is larger.
    resize(std::max(minimumWidth(), UiScale::px(760)), std::max(minimumHeight(), UiScale::px(460)));
}

TfrmDirHog::~TfrmDirHog() = default;

void TfrmDirHog::buildTopPanel()
{
    Panel1 = named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(UiScale::px(kPanelHeight));
    Label1 = makeLabel(Panel1, "Label1", "Main -");
    Label2 =
        makeLabel(Panel1, "Label2", "only main folders are displayed (those folders directly under the main folder)");
    Label3 = makeLabel(Panel1, "Label3", "All -");
    Label5 = makeLabel(Panel1, "Label5", "all folders including sub-folders are individually displayed");
    place(Label1, 8, 10, 40, 18);
    place(Label2, 48, 10, 500, 18);
    place(Label3, 8, 32, 40, 18);
    place(Label5, 48, 32, 500, 18);

    btTop = addButton("btTop", "&Main folders", "Only topmost folders. Does not display sub-folders.");
    btAll = addButton("btAll", "&All Folders", "ALL folders including sub-folders are displayed");
    btClose = addButton("btClose", "Close", "Close window");
    btAbort = addButton("btAbort", "&Abort", "Abort scan");
    btDelete = addButton("btDelete", "&Delete", "Delete the folder");
    btPrint = addButton("btPrint", "&Print", "Print list of directories");
    btClip = addButton("btClip", "C&lipboard", "Copy list of directories to clipboard");
    btBrowse = addButton("btBrowse", "&Browse", "Browse the files and folder");
    // "&Delete" stands where "&Abort" does, as only one of them is ever shown.
    buttonRowRight_ =
        LayOutButtonRow({{btTop}, {btAll}, {btClose}, {btAbort, btDelete}, {btPrint}, {btClip}, {btBrowse}},
                        {8, kButtonTop, kButtonWidth, kButtonHeight, kButtonGap});
    for (QPushButton* hidden : {btAbort, btDelete, btPrint, btClip, btBrowse})
        hidden->hide();

    pckDrive = named(new DriveCheckList(Panel1), "pckDrive");
    // The list is 84 high, which leaves 6 above and below it within the 96-high panel.
    place(pckDrive, kDriveListLeft, 6, kDriveListWidth, kPanelHeight - 12);
    FillDriveCheckList(*pckDrive);
    connect(pckDrive, &DriveCheckList::clicked, this, &TfrmDirHog::pckDriveClick);
    // Run once here, after btTop and btAll exist, so that the scan buttons start disabled when no
    // drive is checked.
    pckDriveClick();

    connect(btTop, &QPushButton::clicked, this, &TfrmDirHog::btTopClick);
    connect(btAll, &QPushButton::clicked, this, &TfrmDirHog::btAllClick);
    // Goes through close(), so closeEvent's refusal during a scan applies to this button too.
    connect(btClose, &QPushButton::clicked, this, &TfrmDirHog::close);
    connect(btAbort, &QPushButton::clicked, this, &TfrmDirHog::btAbortClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmDirHog::btDeleteClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmDirHog::btPrintClick);
    connect(btClip, &QPushButton::clicked, this, &TfrmDirHog::btClipClick);
    connect(btBrowse, &QPushButton::clicked, this, &TfrmDirHog::btBrowseClick);
}

QPushButton* TfrmDirHog::addButton(const char* name, const char* caption, const char* hint)
{
    auto* button = named(new QPushButton(QString::fromLatin1(caption), Panel1), name);
    button->setToolTip(QString::fromLatin1(hint));
    // Without this, a focused push button in a QDialog becomes the default button and Enter would
    // press it.
    button->setAutoDefault(false);
    return button;
}

void TfrmDirHog::buildGrid()
{
    grid = named(new StringGrid(this), "grid");
    grid->setRowSelect(true);
    // Columns Size, Share, Files and Subfolders (0 to 3) are right-aligned; Access and Name keep
    // the default alignment.
    grid->setDrawHook([](int col, int, CellStyle& style) {
        if (col <= static_cast<int>(DirHogColumn::Subfolders))
            style.align = Qt::AlignRight;
    });
    // Sized for ten digits; both count columns use it.
    const ValueFit count = ValueFit::widest({QStringLiteral("9999999999")});
    const std::array<ValueFit, kDirHogColumns> fits{
        ValueFit::size(), ValueFit::widest({toQt(DirHogScan::shareText(9999, 10000))}), count, count, ValueFit::date(),
        ValueFit::path()};
    for (size_t col = 0; col < fits.size(); ++col)
        grid->setColumnFit(static_cast<int>(col), fits[col]);
    connect(grid, &StringGrid::plainClicked, this, [this](int row, int col) {
        clickRow = row;
        clickCol = col;
    });
    connect(grid, &StringGrid::headerPlainClicked, this, &TfrmDirHog::gridMouseUp);
    // A double click on any cell runs the same handler as the Delete button.
    connect(grid, &StringGrid::cellDoubleClicked, this, &TfrmDirHog::btDeleteClick);
}

void TfrmDirHog::buildPopupMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // names and captions run in parallel: entry i triggers SortKey i, and only the first entry
    // (Size) starts checked.
    static const char* const names[] = {"SortbySize1", "Sortbyfiles1", "Sortbysubdirectories1", "Sortbydate1",
                                        "SortbyName1"};
    static const char* const captions[] = {"Sort by &Size", "Sort by # &Files", "Sort by # Sub-f&olders",
                                           "Sort by &Access Date", "Sort by &Name"};
    for (size_t i = 0; i < sortEntries_.size(); ++i) {
        QAction* entry = named(PopupMenu1->addAction(QString::fromLatin1(captions[i])), names[i]);
        entry->setCheckable(true);
        entry->setChecked(i == 0);
        connect(entry, &QAction::triggered, this, [this, i] { sortGrid(static_cast<SortKey>(i)); });
        sortEntries_[i] = entry;
    }
    PopupMenu1->addSeparator();
    Shrinktoppanel1 = named(PopupMenu1->addAction(QStringLiteral("Shrink top panel")), "Shrinktoppanel1");
    Restoretoppanel1 = named(PopupMenu1->addAction(QStringLiteral("Restore top panel")), "Restoretoppanel1");
    // Shrink and Restore switch each other's enabled state, so only the one that applies can be
    // chosen.
    Restoretoppanel1->setEnabled(false);
    connect(Shrinktoppanel1, &QAction::triggered, this, &TfrmDirHog::Shrinktoppanel1Click);
    connect(Restoretoppanel1, &QAction::triggered, this, &TfrmDirHog::Restoretoppanel1Click);

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &StringGrid::customContextMenuRequested, this, [this](const QPoint& at) {
        // The sort menu is withheld during a scan.
        if (!scanning_)
            PopupMenu1->popup(grid->viewport()->mapToGlobal(at));
    });
}

void TfrmDirHog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent arrives on every show. FormShow's reset of the grid and the list runs only on the
    // first.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmDirHog::FormShow()
{
    // Kept for Restoretoppanel1Click. It is read here, before any shrink can set the height to 0.
    topPanelHeight = Panel1->height();
    ClearGrid();
    lb_.clear();
    btDelete->setGeometry(btAbort->geometry());
    btTop->setFocus();
    // Centred before FormResize, which reads width() to size the Name column.
    TWinPlace::centre(this);
    FormResize();
}

void TfrmDirHog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmDirHog::FormResize()
{
    // Each column at least as wide as its title; value columns also as their
    // widest value.
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    int used = 0;
    for (size_t c = 0; c < kColumnWidths.size(); ++c) {
        const auto col = static_cast<int>(c);
        const int title = metrics.horizontalAdvance(toQt(grid->cell(col, 0))) + UiScale::px(8);
        grid->setColumnWidth(col, std::max(UiScale::px(kColumnWidths[c]), title));
        used += grid->columnWidth(col);
    }
    grid->setColumnWidth(static_cast<int>(DirHogColumn::Name), width() - used - kNameColumnSlack);
    // Keeps the drive list pinned at the right edge, 10 (scaled) in from it, at its own height.
    pckDrive->move(width() - UiScale::px(kDriveListRightGap) - pckDrive->width(), pckDrive->y());
}

void TfrmDirHog::pckDriveClick()
{
    // Both scan buttons are enabled only while at least one drive is checked.
    const bool any = pckDrive->anyChecked();
    btTop->setEnabled(any);
    btAll->setEnabled(any);
}

void TfrmDirHog::Shrinktoppanel1Click()
{
    // At height 0 the layout hands the panel's space to the grid, which has stretch 1.
    Panel1->setFixedHeight(0);
    Restoretoppanel1->setEnabled(true);
    Shrinktoppanel1->setEnabled(false);
}

void TfrmDirHog::Restoretoppanel1Click()
{
    Panel1->setFixedHeight(topPanelHeight);
    Restoretoppanel1->setEnabled(false);
    Shrinktoppanel1->setEnabled(true);
}

void TfrmDirHog::closeEvent(QCloseEvent* event)
{
    // The window cannot be closed during a scan, by Close or by the title bar; the scan has to end
    // or be aborted first.
    if (scanning_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmDirHog::reject()
{
    // Esc during a scan aborts it if Abort is showing, and otherwise does nothing. In both cases
    // the dialog stays open.
    if (scanning_) {
        if (btAbort->isVisible())
            btAbortClick();
        return;
    }
    QDialog::reject();
}
