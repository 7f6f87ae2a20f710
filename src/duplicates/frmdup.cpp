// TfrmDup: construction, layout, showing, resizing and closing.

#include "frmdup.h"

#include "dupline.h"
#include "dupscan.h"
#include "frmdupcompare.h"

#include "core/duplicatemode.h"
#include "core/filehelpers.h"
#include "widgets/drivechecklist.h"
#include "widgets/stringgrid.h"
#include "widgets/typedcombo.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The search panel at 96 dpi: its controls stand at fixed places, the drive
// list keeps to the right edge, and the window may not be made narrower than
// the panel's right edge nor lower than twice the panel.
constexpr int kPanelHeight = 150;
// The least window width is kPanelRight plus 3, unless the screen is narrower. layOutButtons may
// raise it further.
constexpr int kPanelRight = 570;
// The drive list has a fixed width. FormResize only moves it, keeping its right edge
// kDriveListRightGap from the window's edge.
constexpr int kDriveListWidth = 150;
constexpr int kDriveListRightGap = 8;
// The drive list starts at y 6 and is kButtonTop - 10 high, so it ends at 116, 4 units above the
// button row.
constexpr int kButtonTop = 120;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 3;

// The number fields take whole numbers of up to 10 digits from 0 to 10000.
constexpr int kNumberMax = 10000;
// With cbKB1 starting on "KB", the first search is for 250 KB.
constexpr int kNumberDefault = 250;

// In the order of cbDup's entries, so an entry's index is its criterion number: "Same contents" is
// the last of the eight, at index 7.
const char* const kCriteria[kAllCriteria] = {
    "Filename only",
    "Filename and size",
    "Filename, size and modify date/time",
    "Size only",
    "Size and modify date/time",
    "Size and type",
    "Type and modify date/time",
    "Same contents",
};

// Places a control by its design rectangle.
void place(QWidget* widget, int x, int y, int w, int h)
{
    widget->setGeometry(UiScale::rect(x, y, w, h));
}

// The duplicate grid's type column shows every registered type whole, with
// the hard-link marker after it; longer texts (the types of unregistered
// extensions) are elided.
ValueFit dupTypeFit()
{
    // Built on the first call and kept for the program run: each registered type description with
    // kHardLinkMarker appended, as the texts the column must show whole.
    static const QStringList widest = [] {
        QStringList out;
        for (const std::string& type : RegisteredTypeDescriptions())
            out << QString::fromStdString(type + std::string(kHardLinkMarker));
        return out;
    }();
    return ValueFit::text(widest);
}

// Sets the Qt object name and returns the same widget, so a control is created, named and stored
// in one expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// DuplicateMode is copied once into a const member, so a later change of it does not switch an
// open window between its two tools.
TfrmDup::TfrmDup(QWidget* parent) : QDialog(parent), duplicateMode_(DuplicateMode)
{
    setObjectName(QStringLiteral("frmMods"));
    setWindowTitle(duplicateMode_ ? QStringLiteral("Find and delete duplicate files")
                                  : QStringLiteral("Find and delete file hogs"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    // Order matters: buildButtonRow reads pckDrive to enable "&Start", and buildPopupMenu connects
    // to the grid's context-menu signal, so the panel and the grid must exist first.
    buildSearchPanel();
    buildButtonRow();
    buildGrid();
    buildPopupMenu();

    pnlSel = named(new ValueLabel(ValueFit::path(), this), "pnlSel");
    pnlSel->setFrameShape(QFrame::Panel);
    pnlSel->setFrameShadow(QFrame::Sunken);

    // Fills by bytes while contents are compared, beside the status text.
    pbContents = named(new QProgressBar(this), "pbContents");
    pbContents->setRange(0, kProgressSteps);
    pbContents->setTextVisible(false);
    pbContents->setMaximumWidth(UiScale::px(200));
    pbContents->hide();

    // From top to bottom: the search panel at its fixed height, the grid taking all spare height
    // (stretch 1), then pnlSel stretching beside the progress bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(grid, 1);
    auto* status = new QHBoxLayout;
    status->setSpacing(0);
    status->addWidget(pnlSel, 1);
    status->addWidget(pbContents);
    layout->addLayout(status);

    // Without a primary screen a width of 1024 is assumed. Keeping 10 pixels back lets the window
    // fit a screen narrower than the panel.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // At 96 dpi on a wide screen this gives 573 by 300.
    setMinimumSize(std::min(UiScale::px(kPanelRight + 3), screenWidth - 10), 2 * UiScale::px(kPanelHeight));
    // First shown wide enough for every column, as far as the screen allows.
    const int firstWidth = std::min(std::max(UiScale::px(720), widthForColumns()), screenWidth - 10);
    // The minimum size wins over the first width and the 460 height.
    resize(std::max(minimumWidth(), firstWidth), std::max(minimumHeight(), UiScale::px(460)));

    ClearGrid();
    // The saved place is per tool (see placement()), so each mode restores its own size and
    // position over the size set above.
    placement().restore(this);
}

// The comparison window lasts for the run: it goes back to its owner before
// this window frees its children.
TfrmDup::~TfrmDup()
{
    releaseComparison();
}

void TfrmDup::buildSearchPanel()
{
    pnlTop = named(new QWidget(this), "pnlTop");
    // The height is fixed so the layout gives every spare pixel to the grid. Shrink1Click sets it
    // to 0, and Grow1Click puts back topPanelHeight_.
    pnlTop->setFixedHeight(UiScale::px(kPanelHeight));

    rbLarger = named(new QRadioButton(QStringLiteral("Larger or equal to"), pnlTop), "rbLarger");
    rbSmaller = named(new QRadioButton(QStringLiteral("Smaller or equal to"), pnlTop), "rbSmaller");
    rbBetween = named(new QRadioButton(QStringLiteral("In between"), pnlTop), "rbBetween");
    place(rbLarger, 8, 6, 150, 20);
    place(rbSmaller, 8, 28, 150, 20);
    place(rbBetween, 8, 50, 150, 20);
    rbLarger->setChecked(true);
    // Both the newly checked and the unchecked button send toggled, so rbLargerClick may run
    // twice. It only reads rbBetween's state, so both runs give the same result.
    for (QRadioButton* rb : {rbLarger, rbSmaller, rbBetween})
        connect(rb, &QRadioButton::toggled, this, &TfrmDup::rbLargerClick);

    const auto makeNumber = [this](const char* name) {
        auto* number = named(new QSpinBox(pnlTop), name);
        number->setRange(0, kNumberMax);
        number->setSingleStep(1);
        number->setWrapping(false);
        number->setValue(kNumberDefault);
        return number;
    };
    num1 = makeNumber("num1");
    place(num1, 165, 6, 75, 22);
    cbKB1 = named(new QComboBox(pnlTop), "cbKB1");
    // Index 0 is bytes and 1 is KB. reportTitle puts the chosen unit after both numbers.
    cbKB1->addItems({QStringLiteral("bytes"), QStringLiteral("KB")});
    cbKB1->setCurrentIndex(1);
    place(cbKB1, 245, 6, 65, 22);
    lblAnd = named(new QLabel(QStringLiteral("and"), pnlTop), "lblAnd");
    place(lblAnd, 165, 34, 28, 20);
    num2 = makeNumber("num2");
    place(num2, 195, 32, 75, 22);

    lblMatching = named(new QLabel(QStringLiteral("Matching"), pnlTop), "lblMatching");
    place(lblMatching, 8, 76, 60, 20);
    cbWildCard = named(new QComboBox(pnlTop), "cbWildCard");
    makeTypedTextBox(cbWildCard);
    cbWildCard->setToolTip(QStringLiteral("Wildcard pattern for matching file types"));
    // This single entry is replaced in FormShow by the registered extensions, keeping whatever
    // text is shown by then.
    cbWildCard->addItem(QStringLiteral("*.*"));
    place(cbWildCard, 70, 74, 90, 22);
    lblWild = named(new ValueLabel(ValueFit::text(), pnlTop), "lblWild");
    lblWild->setText(QStringLiteral("All files"));
    place(lblWild, 165, 77, 235, 20);
    connect(cbWildCard, &QComboBox::currentTextChanged, this, &TfrmDup::cbWildCardChange);

    lblDup = named(new QLabel(QStringLiteral("Duplicates matching on : "), pnlTop), "lblDup");
    place(lblDup, 8, 99, 160, 20);
    cbDup = named(new QComboBox(pnlTop), "cbDup");
    for (const char* criterion : kCriteria)
        cbDup->addItem(QString::fromLatin1(criterion));
    place(cbDup, 165, 97, 235, 22);
    // The criteria only apply to duplicates, so in hog mode both stay hidden.
    lblDup->setVisible(duplicateMode_);
    cbDup->setVisible(duplicateMode_);

    pckDrive = named(new DriveCheckList(pnlTop), "pckDrive");
    // The x of 0 is temporary: FormResize moves the list to the right edge, keeping its y and
    // size.
    place(pckDrive, 0, 6, kDriveListWidth, kButtonTop - 10);
    FillDriveCheckList(*pckDrive);
    connect(pckDrive, &DriveCheckList::clicked, this, &TfrmDup::pckDriveClick);

    // The toggled connections above came after rbLarger was checked, so no signal has fired yet.
    // This call hides lblAnd and num2 for the first time.
    rbLargerClick();
}

QPushButton* TfrmDup::addButton(const char* name, const char* caption, const char* hint)
{
    auto* button = named(new QPushButton(QString::fromLatin1(caption), pnlTop), name);
    button->setToolTip(QString::fromLatin1(hint));
    // With auto-default off, a focused button does not take over Enter from btScan, which is the
    // one default button.
    button->setAutoDefault(false);
    return button;
}

void TfrmDup::buildButtonRow()
{
    btScan =
        addButton("btScan", "&Start", duplicateMode_ ? "Duplicates on file name only" : "Start scanning for file hogs");
    btScan->setDefault(true);
    btClose = addButton("btClose", "Close", "Close window");
    btAbort = addButton("btAbort", "&Abort", "Abort scan");
    btMark = addButton("btMark", "&Mark", "Mark file for deletion (double click on grid also works)");
    btDelete = addButton("btDelete", "Delete", "Delete marked files");
    btPrint = addButton("btPrint", "&Print", "Print list of files");
    btClip = addButton("btClip", "C&lipboard", "Copy list of files to clipboard");
    btBrowse = addButton("btBrowse", "&Browse", "Browse this file and folder");
    btDetails = addButton("btDetails", "&Details", "View more file details");
    btCompare = addButton("btCompare", "P&airs", "Compare file pairs");
    // Only "&Start" and "Close" are visible when the window opens.
    for (QPushButton* hidden : {btAbort, btMark, btDelete, btPrint, btClip, btBrowse, btDetails, btCompare})
        hidden->hide();
    // With no drive ticked there is nothing to scan. pckDriveClick keeps this in step as drives
    // are ticked.
    btScan->setEnabled(pckDrive->anyChecked());

    connect(btScan, &QPushButton::clicked, this, &TfrmDup::btScanClick);
    // close() passes through closeEvent, which refuses while a scan runs.
    connect(btClose, &QPushButton::clicked, this, &TfrmDup::close);
    connect(btAbort, &QPushButton::clicked, this, &TfrmDup::btAbortClick);
    // DeleteAllFiles toggles the current row's mark and steps down; the actual deleting is done by
    // btDeleteClick.
    connect(btMark, &QPushButton::clicked, this, &TfrmDup::DeleteAllFiles);
    connect(btDelete, &QPushButton::clicked, this, &TfrmDup::btDeleteClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmDup::btPrintClick);
    connect(btClip, &QPushButton::clicked, this, &TfrmDup::btClipClick);
    connect(btBrowse, &QPushButton::clicked, this, &TfrmDup::BrowseDirectory1Click);
    connect(btDetails, &QPushButton::clicked, this, &TfrmDup::Details1Click);
    connect(btCompare, &QPushButton::clicked, this, &TfrmDup::btCompareClick);
}

void TfrmDup::buildGrid()
{
    grid = named(new StringGrid(this), "grid");
    grid->setToolTip(QStringLiteral("Double click to mark for deletion, right click for options"));
    grid->setRowSelect(true);
    // The size column is read once and captured, so the per-cell hook does not call back into the
    // window.
    const int sizeCol = sizeColumn();
    grid->setDrawHook([sizeCol](int col, int, CellStyle& style) {
        if (col == sizeCol)
            style.align = Qt::AlignRight;
    });
    // There is one fit per column: seven for duplicates and six for hogs. designWidths covers all
    // columns but the last, which takes the rest.
    const std::vector<ValueFit> fits =
        duplicateMode_ ? std::vector<ValueFit>{ValueFit::path(), ValueFit::size(), ValueFit::date(), ValueFit::time(),
                                               ValueFit::date(), ValueFit::path(), dupTypeFit()}
                       : std::vector<ValueFit>{ValueFit::size(), ValueFit::date(), ValueFit::time(),
                                               ValueFit::date(), ValueFit::path(), ValueFit::text()};
    for (std::size_t col = 0; col < fits.size(); ++col)
        grid->setColumnFit(static_cast<int>(col), fits[col]);
    connect(grid, &StringGrid::keyReleased, this, &TfrmDup::gridKeyUp);
    connect(grid, &StringGrid::cellDoubleClicked, this, &TfrmDup::gridDblClick);
    // Only a plain header click sorts. sortGrid returns at once in duplicate mode.
    connect(grid, &StringGrid::headerPlainClicked, this, &TfrmDup::gridMouseUp);
}

QAction* TfrmDup::addEntry(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TfrmDup::buildPopupMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Details1 = addEntry(PopupMenu1, "Details1", "Details");
    connect(Details1, &QAction::triggered, this, &TfrmDup::Details1Click);

    QMenu* sort = named(PopupMenu1->addMenu(QStringLiteral("Sort")), "Sort1");
    Sort1 = sort->menuAction();
    // Only the hog grid is sorted (sortGrid returns in duplicate mode), so the submenu is hidden
    // there.
    Sort1->setVisible(!duplicateMode_);
    // Both arrays follow SortKey's order, and index i is cast straight to a key, so they must keep
    // as many entries as sortEntries_.
    static const char* const sortNames[] = {"Sortbysize1", "Sortbydate1", "Sortbyaccess1", "Sortbyname1",
                                            "Sortbytype1"};
    static const char* const sortCaptions[] = {"&Size", "&Date", "&Access Date", "&Name", "&Type"};
    for (size_t i = 0; i < sortEntries_.size(); ++i) {
        QAction* entry = addEntry(sort, sortNames[i], sortCaptions[i]);
        entry->setCheckable(true);
        // i is captured by value, so each entry sorts by its own key.
        connect(entry, &QAction::triggered, this, [this, i] { sortGrid(static_cast<SortKey>(i)); });
        sortEntries_[i] = entry;
    }

    QMenu* mark = named(PopupMenu1->addMenu(QStringLiteral("Mark")), "Mark1");
    Markall1 = addEntry(mark, "Markall1", "Mark all");
    Unmarkall1 = addEntry(mark, "Unmarkall1", "Unmark all");
    connect(Markall1, &QAction::triggered, this, &TfrmDup::Markall1Click);
    connect(Unmarkall1, &QAction::triggered, this, &TfrmDup::Unmarkall1Click);

    QMenu* resize = named(PopupMenu1->addMenu(QStringLiteral("Resize")), "Resize1");
    Shrink1 = addEntry(resize, "Shrink1", "Shrink top panel");
    Grow1 = addEntry(resize, "Grow1", "Restore top panel");
    // Shrink1 and Grow1 are only switched in their own handlers, always opposite each other. Grow1
    // starts disabled because the panel starts full height.
    Grow1->setEnabled(false);
    connect(Shrink1, &QAction::triggered, this, &TfrmDup::Shrink1Click);
    connect(Grow1, &QAction::triggered, this, &TfrmDup::Grow1Click);

    PopupMenu1->addSeparator();
    Run1 = addEntry(PopupMenu1, "Run1", "Run");
    connect(Run1, &QAction::triggered, this, &TfrmDup::Run1Click);
    View1 = addEntry(PopupMenu1, "View1", "View");
    connect(View1, &QAction::triggered, this, &TfrmDup::View1Click);

    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &StringGrid::customContextMenuRequested, this, [this](const QPoint& at) {
        // Nothing on the grid is offered while a scan fills it.
        if (!scanning_)
            PopupMenu1->popup(grid->viewport()->mapToGlobal(at));
    });
}

TWinPlace TfrmDup::placement() const
{
    // Each tool keeps its own saved window place.
    return duplicateMode_ ? TWinPlace::duplicates() : TWinPlace::fileHogs();
}

void TfrmDup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent arrives on every show. shown_ limits FormShow to the first one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmDup::FormShow()
{
    std::vector<std::string> patterns;
    FillRegisteredExtensions(patterns, true);
    // The shown text is saved before clear() and put back after the new entries are added.
    const QString typed = cbWildCard->currentText();
    cbWildCard->clear();
    for (const std::string& p : patterns)
        cbWildCard->addItem(QString::fromStdString(p));
    cbWildCard->setEditText(typed);
    layOutButtons();
    // Read once the panel's fixed height applies; this is the height Grow1Click restores.
    topPanelHeight_ = pnlTop->height();
    btScan->setFocus();
}

// From the left, 3 pixels apart; "&Abort" and "&Mark" share one place, as
// only one of them is ever shown. The window is at least as wide as the row.
void TfrmDup::layOutButtons()
{
    const auto widthOf = [](const QPushButton* b) {
        return std::max(UiScale::px(kButtonWidth), b->sizeHint().width());
    };
    // btAbort and btMark share a slot and both take the wider of their two widths, so the buttons
    // after them keep their places whichever is shown.
    const std::vector<std::vector<QPushButton*>> places{{btScan}, {btClose},  {btAbort, btMark}, {btDelete}, {btPrint},
                                                        {btClip}, {btBrowse}, {btDetails},       {btCompare}};
    int x = UiScale::px(8);
    const int y = UiScale::px(kButtonTop);
    const int h = UiScale::px(kButtonHeight);
    for (const auto& buttons : places) {
        int w = 0;
        for (const QPushButton* b : buttons)
            w = std::max(w, widthOf(b));
        for (QPushButton* b : buttons)
            b->setGeometry(x, y, w, h);
        x += w + UiScale::px(kButtonGap);
    }
    // No button of the row is cut off at the window's right edge ("P&airs"
    // comes last).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // After the loop, x is the row's right end plus one gap. With nine slots of 75 at 96 dpi that
    // is 8 + 9 × 78 = 710, which raises a minimum of 573. Hidden buttons count too.
    setMinimumWidth(std::max(minimumWidth(), std::min(x, screenWidth - 10)));
}

void TfrmDup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// The columns take fixed widths (value columns at least their widest value)
// and "Type" whatever is left of the window's width but 25 pixels; the drive
// list keeps 8 pixels from the right edge.
const std::vector<int>& TfrmDup::designWidths() const
{
    // At 96 dpi the duplicate widths add up to 539 and the hog widths to 552.
    static const std::vector<int> dupWidths{93, 58, 64, 70, 70, 184};
    static const std::vector<int> hogWidths{64, 64, 64, 64, 296};
    return duplicateMode_ ? dupWidths : hogWidths;
}

// The window width at which "Type" shows its widest text whole.
int TfrmDup::widthForColumns() const
{
    const std::vector<int>& widths = designWidths();
    int used = 0;
    for (size_t c = 0; c < widths.size(); ++c)
        used += std::max(UiScale::px(widths[c]), grid->minColumnWidth(static_cast<int>(c)));
    // The last column's least width plus the 25 pixels FormResize leaves. For example, 539 + 200 +
    // 25 = 764 when Type needs 200 at 96 dpi.
    return used + grid->minColumnWidth(static_cast<int>(widths.size())) + UiScale::px(25);
}

void TfrmDup::FormResize()
{
    const std::vector<int>& widths = designWidths();
    const int clientWidth = width();
    int used = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        grid->setColumnWidth(static_cast<int>(c), UiScale::px(widths[c]));
        // The width is read back rather than taken from the design value, so whatever width the
        // grid actually keeps is what gets subtracted.
        used += grid->columnWidth(static_cast<int>(c));
    }
    // For example, in hog mode at 96 dpi an 800-pixel window gives Type 800 - 552 - 25 = 223.
    grid->setColumnWidth(static_cast<int>(widths.size()), clientWidth - used - UiScale::px(25));
    // For example, with an 800-pixel window at 96 dpi the list's x is 800 - 8 - 150 = 642.
    pckDrive->move(clientWidth - UiScale::px(kDriveListRightGap) - pckDrive->width(), pckDrive->y());
}

void TfrmDup::rbLargerClick()
{
    const bool between = rbBetween->isChecked();
    lblAnd->setVisible(between);
    num2->setVisible(between);
}

void TfrmDup::cbWildCardChange()
{
    const std::string pattern = cbWildCard->currentText().toStdString();
    // The first character is dropped, so "*.txt" asks FileTypeDescription for ".txt". An empty
    // pattern passes an empty view, because substr(1) on an empty string_view would throw
    // std::out_of_range.
    lblWild->setText(pattern == "*.*"
                         ? QStringLiteral("All files")
                         : QString::fromStdString(FileTypeDescription(
                               pattern.empty() ? std::string_view() : std::string_view(pattern).substr(1))));
}

void TfrmDup::pckDriveClick()
{
    btScan->setEnabled(pckDrive->anyChecked());
}

void TfrmDup::closeEvent(QCloseEvent* event)
{
    // Closing is refused while a scan runs; the window stays open.
    if (scanning_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmDup::reject()
{
    if (scanning_) {
        // Esc during a scan aborts only while the Abort button is shown. Otherwise the key is
        // swallowed.
        if (btAbort->isVisible())
            btAbortClick();
        return;
    }
    QDialog::reject();
}

void TfrmDup::done(int result)
{
    // done() runs for accept and reject alike, so the comparison window is released and the place
    // saved however the window ends.
    releaseComparison();
    placement().saveShowingErrors(this);
    QDialog::done(result);
}
