// TfrmMods: construction, layout, showing, resizing and closing, and the
// search inputs with their calendar buttons.

#include "frmmods.h"

#include "datescan.h"
#include "frmpickdate.h"

#include "core/filehelpers.h"
#include "platform/clock.h"
#include "platform/regional.h"
#include "widgets/buttonrow.h"
#include "widgets/drivechecklist.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The search panel at 96 dpi: its controls stand at fixed places, the drive
// list keeps 10 pixels from the right edge, and the window may not be made
// narrower than the panel's right edge nor lower than twice the panel.
constexpr int kPanelWidth = 636;
constexpr int kPanelHeight = 156;
constexpr int kDriveListWidth = 150;
constexpr int kDriveListRightGap = 10;
// The button row's top in design pixels; the drive list starts 6 pixels down and stops 6 above it
// (height kButtonTop - 12 = 114).
constexpr int kButtonTop = 126;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 3;
// The starting size before it is widened for the columns or capped by the screen.
constexpr int kDesignWidth = 636;
constexpr int kDesignHeight = 420;
// The list's first six columns; "Type" takes what they leave of the window
// but kTypeSlack, and never less than kTypeLeastWidth.
constexpr std::array<int, 6> kColumnWidths{110, 68, 68, 68, 65, 189};
// By design widths the six fixed columns take 568 pixels, so a window 800 wide gives "Type" 800 -
// 568 - 25 = 207, and one 636 wide gets the least, 120.
constexpr int kTypeSlack = 25;
constexpr int kTypeLeastWidth = 120;

// Places a control by its design rectangle.
void place(QWidget* widget, int x, int y, int w, int h)
{
    // UiScale scales the design rectangle for the current screen.
    widget->setGeometry(UiScale::rect(x, y, w, h));
}

template <class Widget> Widget* named(Widget* widget, const char* name)
{
    // Returns the widget so that creating and naming stay one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

DateTime today()
{
    // Flooring drops the time of day, leaving the whole day number.
    return std::floor(Clock::now());
}

QString dateText(DateTime value)
{
    return toQt(RegionalSettings::current().formatShortDate(value));
}

// A radio group: its buttons in a grid of the given number of columns.
QButtonGroup* fillRadioGroup(QGroupBox* box, const std::vector<const char*>& items, int columns, int chosen)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(UiScale::margins(6, 2, 4, 2));
    layout->setSpacing(0);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(QString::fromLatin1(items[i]), box);
        // Each button's id is its index, so ids follow the item order, which is the order of
        // DateField and DateMode.
        group->addButton(rb, static_cast<int>(i));
        // Items fill rows left to right: three columns give one row, one column gives a stack.
        layout->addWidget(rb, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
        rb->setChecked(static_cast<int>(i) == chosen);
    }
    return group;
}

} // namespace

TfrmMods::TfrmMods(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMods"));
    setWindowTitle(QStringLiteral("Files in a range of dates"));
    // The title bar gets maximise and close buttons but no minimise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    buildSearchPanel();
    buildButtonRow();
    buildGrid();
    buildPopupMenu();

    // The status line under the list, fitted as a path.
    pnlScan = named(new ValueLabel(ValueFit::path(), this), "pnlScan");
    pnlScan->setFrameShape(QFrame::Panel);
    pnlScan->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(grid, 1);
    layout->addWidget(pnlScan);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // At 96 dpi the smallest window is 639 by 312; on a screen narrower than that width, the
    // smallest width drops to 10 pixels under the screen's width.
    int minTrackWidth = UiScale::px(kPanelWidth + 3);
    if (minTrackWidth > screenWidth)
        minTrackWidth = screenWidth - 10;
    setMinimumSize(minTrackWidth, 2 * UiScale::px(kPanelHeight));
    layOutButtons();
    // The value columns are wider than their design widths in our font: the
    // window starts wide enough to show every column.
    const int allColumns = setFixedColumnWidths() + UiScale::px(kTypeLeastWidth + kTypeSlack);
    // The largest of the minimum, the design width and the columns' need, but never wider than 10
    // pixels under the screen's available width.
    resize(std::min(std::max({minimumWidth(), UiScale::px(kDesignWidth), allColumns}), screenWidth - 10),
           std::max(minimumHeight(), UiScale::px(kDesignHeight)));
    // Centred first, then the remembered place of the date-range window is applied.
    TWinPlace::centre(this);
    TWinPlace::dateRange().restore(this);
}

TfrmMods::~TfrmMods() = default;

void TfrmMods::buildSearchPanel()
{
    pnlTop = named(new QWidget(this), "pnlTop");
    // The panel keeps a fixed height; the grid below takes the stretch.
    pnlTop->setFixedHeight(UiScale::px(kPanelHeight));

    rgWhat = named(new QGroupBox(QStringLiteral("Search for files that were"), pnlTop), "rgWhat");
    // Starts on "Last accessed" (id 0).
    whatButtons_ = fillRadioGroup(rgWhat, {"Last accessed", "Created", "Last modified"}, 3, 0);
    place(rgWhat, 8, 4, 330, 44);

    rgWhen = named(new QGroupBox(pnlTop), "rgWhen");
    // Starts on "In between" (id 1), which shows the end date.
    whenButtons_ = fillRadioGroup(rgWhen, {"On or Before", "In between", "On or After"}, 1, 1);
    place(rgWhen, 8, 52, 112, 70);
    connect(whenButtons_, &QButtonGroup::idClicked, this, &TfrmMods::rgWhenClick);

    const auto makeDate = [this](const char* name) {
        auto* input = named(new QLineEdit(pnlTop), name);
        // The dialog watches the input's focus changes so it can check the date when focus leaves
        // it.
        input->installEventFilter(this);
        return input;
    };
    const auto makePopup = [this](const char* name) {
        auto* button = named(new QToolButton(pnlTop), name);
        button->setArrowType(Qt::DownArrow);
        button->setToolTip(QStringLiteral("Popup Calendar"));
        // The calendar buttons never take focus, so clicking one does not make the date input lose
        // focus and be checked.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    dtStart = makeDate("dtStart");
    place(dtStart, 128, 60, 80, 22);
    popStartDate = makePopup("popStartDate");
    place(popStartDate, 209, 60, 20, 22);
    lblAnd = named(new QLabel(QStringLiteral("and"), pnlTop), "lblAnd");
    place(lblAnd, 236, 63, 24, 18);
    dtEnd = makeDate("dtEnd");
    place(dtEnd, 262, 60, 80, 22);
    popEndDate = makePopup("popEndDate");
    place(popEndDate, 343, 60, 20, 22);
    connect(popStartDate, &QToolButton::clicked, this, &TfrmMods::popStartDateClick);
    connect(popEndDate, &QToolButton::clicked, this, &TfrmMods::popEndDateClick);

    Label1 = named(new QLabel(QStringLiteral("Wildcard match"), pnlTop), "Label1");
    place(Label1, 128, 95, 82, 18);
    cbWildCard = named(new QComboBox(pnlTop), "cbWildCard");
    cbWildCard->setEditable(true);
    // Typed patterns are not added to the list.
    cbWildCard->setInsertPolicy(QComboBox::NoInsert);
    cbWildCard->setMaxVisibleItems(14);
    cbWildCard->setToolTip(QStringLiteral("Wildcard pattern for matching file types"));
    cbWildCard->addItem(QStringLiteral("*.*"));
    place(cbWildCard, 212, 92, 82, 22);
    lblWild = named(new ValueLabel(ValueFit::text(), pnlTop), "lblWild");
    lblWild->setText(QStringLiteral("All files"));
    place(lblWild, 300, 95, 170, 18);
    connect(cbWildCard, &QComboBox::currentTextChanged, this, &TfrmMods::cbWildCardChange);

    pckDrive = named(new DriveCheckList(pnlTop), "pckDrive");
    // Placed at the left for now; FormResize moves it to the right edge.
    place(pckDrive, 0, 6, kDriveListWidth, kButtonTop - 12);
    FillDriveCheckList(*pckDrive);
    connect(pckDrive, &DriveCheckList::clicked, this, &TfrmMods::pckDriveClick);
}

QPushButton* TfrmMods::addButton(const char* name, const char* caption, const char* hint)
{
    auto* button = named(new QPushButton(QString::fromLatin1(caption), pnlTop), name);
    if (hint)
        button->setToolTip(QString::fromLatin1(hint));
    // Only btOK, made the default afterwards, answers the Enter key.
    button->setAutoDefault(false);
    return button;
}

void TfrmMods::buildButtonRow()
{
    btOK = addButton("btOK", "&Start", "Start scanning for files");
    btOK->setDefault(true);
    btClose = addButton("btClose", "Close", "Close window");
    btAbort = addButton("btAbort", "&Abort", nullptr);
    btMark = addButton("btMark", "&Mark", "Mark files for deletion");
    btDelete = addButton("btDelete", "Delete", "Delete marked files");
    btPrint = addButton("btPrint", "&Print", "Print list of files");
    btClip = addButton("btClip", "C&lipboard", "Copy list of files to clipboard");
    btBrowse = addButton("btBrowse", "&Browse", "Browse through files");
    btDetails = addButton("btDetails", "&Details", "View more file details");

    connect(btOK, &QPushButton::clicked, this, &TfrmMods::btOKClick);
    // Close goes through closeEvent, which refuses while a scan runs.
    connect(btClose, &QPushButton::clicked, this, &TfrmMods::close);
    connect(btAbort, &QPushButton::clicked, this, &TfrmMods::btAbortClick);
    connect(btMark, &QPushButton::clicked, this, &TfrmMods::DeleteAllFiles);
    connect(btDelete, &QPushButton::clicked, this, &TfrmMods::btDeleteClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmMods::PrintClick);
    connect(btClip, &QPushButton::clicked, this, &TfrmMods::btClipClick);
    connect(btBrowse, &QPushButton::clicked, this, &TfrmMods::btBrowseClick);
    connect(btDetails, &QPushButton::clicked, this, &TfrmMods::Details1Click);
}

void TfrmMods::buildGrid()
{
    grid = named(new StringGrid(this), "grid");
    grid->setToolTip(QStringLiteral("Double click to mark for deletion, right click for options"));
    grid->setRowSelect(true);
    DateScan::resetGrid(grid->model());
    grid->refresh();
    // Sizes are right-aligned so their digits line up.
    grid->setDrawHook([](int col, int, CellStyle& style) {
        if (col == DateScan::ColSize)
            style.align = Qt::AlignRight;
    });
    // One fit per column, in the order of DateScan::Column.
    const std::array<ValueFit, DateScan::ColumnCount> fits{ValueFit::path(), ValueFit::date(), ValueFit::date(),
                                                           ValueFit::date(), ValueFit::size(), ValueFit::path(),
                                                           ValueFit::text()};
    for (size_t col = 0; col < fits.size(); ++col)
        grid->setColumnFit(static_cast<int>(col), fits[col]);
    connect(grid, &StringGrid::cellDoubleClicked, this, [this](int row) {
        // Row 0 holds the titles, and a double-click there does nothing.
        if (row > 0)
            gridDblClick();
    });
    connect(grid, &StringGrid::headerPlainClicked, this, &TfrmMods::gridMouseUp);
}

QAction* TfrmMods::addEntry(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TfrmMods::buildPopupMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Details1 = addEntry(PopupMenu1, "Details1", "Details");
    connect(Details1, &QAction::triggered, this, &TfrmMods::Details1Click);

    QMenu* sort = named(PopupMenu1->addMenu(QStringLiteral("Sort")), "Sortbyname1");
    static const char* const sortNames[kSortKeys] = {"Name1", "AccessDate1", "CreationDate1", "ModificationDate1",
                                                     "Size1", "Folder1",     "Type1"};
    static const char* const sortCaptions[kSortKeys] = {"&Name", "Access &Date", "&Creation Date", "&Modification Date",
                                                        "&Size", "&Folder",      "&Type"};
    // Each entry's index is its SortKey, carried in the lambda's captured i.
    for (size_t i = 0; i < sortEntries_.size(); ++i) {
        QAction* entry = addEntry(sort, sortNames[i], sortCaptions[i]);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { Sortbyname1Click(static_cast<SortKey>(i)); });
        sortEntries_[i] = entry;
    }

    QMenu* mark = named(PopupMenu1->addMenu(QStringLiteral("Mark")), "N1");
    All1 = addEntry(mark, "All1", "Mark all");
    Unmarkall2 = addEntry(mark, "Unmarkall2", "Unmark all");
    connect(All1, &QAction::triggered, this, &TfrmMods::Markall1Click);
    connect(Unmarkall2, &QAction::triggered, this, &TfrmMods::Unmarkall1Click);

    QMenu* resize = named(PopupMenu1->addMenu(QStringLiteral("Resize")), "Shrinktoppanel1");
    Shrinktoppanel2 = addEntry(resize, "Shrinktoppanel2", "Shrink top panel");
    Restoretoppanel2 = addEntry(resize, "Restoretoppanel2", "Restore top panel");
    // Restoring applies only once the panel has been shrunk.
    Restoretoppanel2->setEnabled(false);
    connect(Shrinktoppanel2, &QAction::triggered, this, &TfrmMods::Shrinktoppanel1Click);
    connect(Restoretoppanel2, &QAction::triggered, this, &TfrmMods::Restoretoppanel1Click);

    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Run1 = addEntry(PopupMenu1, "Run1", "Run");
    connect(Run1, &QAction::triggered, this, &TfrmMods::Run1Click);
    View1 = addEntry(PopupMenu1, "View1", "View");
    connect(View1, &QAction::triggered, this, &TfrmMods::View1Click);

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &StringGrid::customContextMenuRequested, this, [this](const QPoint& at) {
        // Nothing on the list is offered while a scan fills it.
        if (!scanning_)
            PopupMenu1->popup(grid->viewport()->mapToGlobal(at));
    });
}

void TfrmMods::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing sets the first state; showing the window again keeps the inputs and
    // list as they were.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// The window's first state. Its smallest size, centring and remembered
// place were set when it was made, before it first appeared.
void TfrmMods::FormShow()
{
    // The full panel height, kept for "Restore top panel".
    topPanelHeight_ = pnlTop->height();
    // At first only Start and Close show.
    for (QPushButton* b : {btPrint, btClip, btBrowse, btDetails, btMark, btDelete, btAbort})
        b->hide();
    scanAborted = false;
    pnlScan->clear();
    // Both dates start on today, so "In between" first spans the current day.
    dtStart->setText(dateText(today()));
    dtEnd->setText(dateText(today()));
    // Start can be used only while at least one drive is checked; pckDriveClick keeps this
    // current.
    btOK->setEnabled(pckDrive->anyChecked());
    btClose->setEnabled(true);
    btOK->setFocus();
    layOutButtons();
    ClearGrid();

    std::vector<std::string> patterns;
    FillRegisteredExtensions(patterns, true);
    // Clearing the combo also clears its edit text, so the typed pattern is saved here and put
    // back after the list is refilled.
    const QString typed = cbWildCard->currentText();
    cbWildCard->clear();
    for (const std::string& p : patterns)
        cbWildCard->addItem(toQt(p));
    cbWildCard->setEditText(typed);
    // Shows or hides the end date to match the chosen mode.
    rgWhenClick();
}

// From the left, 3 pixels apart; "&Abort" stands where "&Mark" does. The
// window is never narrower than the whole row, so "&Details" is not cut off.
void TfrmMods::layOutButtons()
{
    const int right = LayOutButtonRow(
        {{btOK}, {btClose}, {btAbort, btMark}, {btDelete}, {btPrint}, {btClip}, {btBrowse}, {btDetails}},
        {8, kButtonTop, kButtonWidth, kButtonHeight, kButtonGap});
    // The row's right edge becomes a floor for the window's width.
    KeepWideEnough(*this, right);
}

void TfrmMods::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every resize lays out the columns and the drive list again.
    FormResize();
}

// Fixed widths for the first six columns (value columns at least as wide as
// their widest value) and "Type" whatever the six leave of the window's width
// but 25 pixels; the drive list keeps 10 pixels from the right edge.
void TfrmMods::FormResize()
{
    // Setting the six fixed widths on every resize returns their real total, and the "Type" width
    // is taken from what remains.
    const int rest = width() - setFixedColumnWidths() - UiScale::px(kTypeSlack);
    grid->setColumnWidth(DateScan::ColType, std::max(rest, UiScale::px(kTypeLeastWidth)));
    // Only the drive list's left edge moves; its top stays where it was placed.
    pckDrive->move(width() - UiScale::px(kDriveListRightGap) - pckDrive->width(), pckDrive->y());
}

int TfrmMods::setFixedColumnWidths()
{
    int used = 0;
    for (size_t c = 0; c < kColumnWidths.size(); ++c) {
        grid->setColumnWidth(static_cast<int>(c), UiScale::px(kColumnWidths[c]));
        // The width read back, not the one set, is summed, since a value column may be kept wider
        // to fit its widest value.
        used += grid->columnWidth(static_cast<int>(c));
    }
    return used;
}

void TfrmMods::rgWhenClick()
{
    // The button's id is the DateMode value, as fillRadioGroup numbers ids by item order.
    const bool between = whenButtons_->checkedId() == static_cast<int>(DateMode::Between);
    lblAnd->setVisible(between);
    dtEnd->setVisible(between);
    popEndDate->setVisible(between);
}

void TfrmMods::cbWildCardChange()
{
    const std::string pattern = cbWildCard->currentText().toStdString();
    // Any other pattern is described by what follows its first character: "*.txt" is looked up as
    // ".txt", and an empty pattern as the empty text.
    lblWild->setText(
        pattern == "*.*"
            ? QStringLiteral("All files")
            : toQt(FileTypeDescription(pattern.empty() ? std::string_view() : std::string_view(pattern).substr(1))));
}

void TfrmMods::pckDriveClick()
{
    btOK->setEnabled(pckDrive->anyChecked());
}

bool TfrmMods::readDate(const QLineEdit* input, DateTime& out)
{
    // Parses by the current regional short date format; false when the text is no date.
    return RegionalSettings::current().parseShortDate(input->text().toStdString(), out);
}

bool TfrmMods::checkDate(QLineEdit* input)
{
    // Only whether the text parses matters; the value is dropped.
    DateTime value = 0;
    if (readDate(input, value))
        return true;
    // checkingDate_ stays set while the focus moves and the error box is up, so the focus-out
    // events these cause do not start a second check.
    checkingDate_ = true;
    input->setFocus();
    ShowErrorBox(input == dtStart ? "Invalid start date" : "Invalid ending date");
    // Focus returns to the faulty input once the box closes.
    input->setFocus();
    checkingDate_ = false;
    return false;
}

void TfrmMods::dtStartExit()
{
    checkDate(dtStart);
}

void TfrmMods::dtEndExit()
{
    checkDate(dtEnd);
}

// Leaving a date input checks it; the focus going to a message box or a
// menu is not leaving.
bool TfrmMods::eventFilter(QObject* watched, QEvent* event)
{
    // Only a real move away from a date input runs the check; a move during a check in progress or
    // during a scan does not.
    if (event->type() == QEvent::FocusOut && (watched == dtStart || watched == dtEnd) && !checkingDate_ && !scanning_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == dtStart)
                dtStartExit();
            else
                dtEndExit();
        }
    }
    // While a scan runs, tooltips of the dialog and of anything inside it are swallowed.
    if (event->type() == QEvent::ToolTip && scanning_ && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmMods::popStartDateClick()
{
    popDate(dtStart, true);
}

void TfrmMods::popEndDateClick()
{
    popDate(dtEnd, false);
}

// The calendar for one date input, just below it; afterwards the range is
// put in order by moving the other date.
void TfrmMods::popDate(QLineEdit* input, bool start)
{
    // Focusing the input may take focus from the other date input; checkingDate_ keeps that from
    // running its check.
    checkingDate_ = true;
    input->setFocus();
    checkingDate_ = false;
    // An empty input opens the calendar on today.
    if (input->text().isEmpty())
        input->setText(dateText(today()));
    DateTime value = 0;
    if (!readDate(input, value)) {
        ShowErrorBox("'" + input->text().toStdString() + "' is not a valid date");
        return;
    }
    {
        // The picker is scoped so that it is gone before the range is put in order.
        TfrmPickDate picker(this);
        picker.move(input->mapToGlobal(QPoint(0, input->height())));
        picker.SetDate(value);
        if (picker.exec() == QDialog::Accepted) {
            // A cancelled calendar leaves the text as it was.
            input->setText(dateText(picker.GetDate()));
            input->selectAll();
        }
    }
    DateTime first = 0;
    DateTime last = 0;
    // Picking a start later than the end moves the end to the start, and picking an end earlier
    // than the start moves the start to the end; if either date cannot be read, nothing moves.
    if (readDate(dtStart, first) && readDate(dtEnd, last) && first > last) {
        if (start)
            dtEnd->setText(dtStart->text());
        else
            dtStart->setText(dtEnd->text());
    }
}

void TfrmMods::closeEvent(QCloseEvent* event)
{
    // Closing during a scan is refused, and it becomes an abort when the Abort button shows.
    if (scanning_) {
        event->ignore();
        if (btAbort->isVisible())
            btAbortClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmMods::reject()
{
    if (scanning_) {
        // Escape, or any other reject, during a scan aborts instead of closing.
        if (btAbort->isVisible())
            btAbortClick();
        return;
    }
    QDialog::reject();
}

void TfrmMods::done(int result)
{
    // Saves the window's place, showing any write error, before the dialog finishes with its
    // result.
    TWinPlace::dateRange().saveShowingErrors(this);
    QDialog::done(result);
}
