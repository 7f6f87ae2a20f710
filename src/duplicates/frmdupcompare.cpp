/*
 * Shows two files from the duplicate window's result grid side by side: grid rows r and r+1, each
 * with folder, size, type, dates, attributes, CRC and version lines, and paints values that differ
 * in aqua. The constructor builds a fixed layout from scaled design sizes, widened where measured
 * text would not fit. resizeIt hides the version lists when versionListsShown says so and shrinks
 * the window. showFor attaches the dialog to a TfrmDup by reparenting it, and release detaches it
 * again. Arrow buttons or PgUp/PgDn step between pairs and keep the grid selection in step. A CRC
 * run pumps events and stops on Esc, Close, application quit or destruction.
 */
#include "frmdupcompare.h"

#include "dupline.h"
#include "duppairs.h"
#include "frmdup.h"

#include "core/stamps.h"
#include "core/texthelpers.h"
#include "inspect/fileicon.h"
#include "inspect/frmview.h"
#include "platform/desktopopen.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/printerservice.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"
#include "widgets/textprinter.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/waitcursor.h"
#include "widgets/winplace.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

namespace {

// Design sizes, which UiScale turns into pixels. Widths grow where a value
// would not fit.
constexpr int kWidth = 632;
constexpr int kMargin = 8;
constexpr int kSideWidth = 304;
constexpr int kCaptionWidth = 84;
constexpr int kValueWidth = 204;
constexpr int kRowHeight = 18;
constexpr int kIconSize = 32;
constexpr int kGroupTop = 48;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kPanelHeight = 41;
// Height of each version list, counted in text lines.
constexpr int kVersionLines = 11;
// The panel stands this far below the version lists, and the window ends
// this far below the panel.
constexpr int kPanelGap = 3;
// A window that would reach below the screen moves up to end this far
// above its bottom.
constexpr int kScreenGap = 20;
// Events are let through at most this often while a CRC runs.
constexpr int kPumpIntervalMs = 30;

// Background given to a value label or version line whose two sides differ.
const QColor kAqua(0, 255, 255);

// Row order here matches ValueIndex and the kValueNames columns, since row i of a side uses all
// three.
const char* const kCaptions[] = {
    "Folder:", "Size:", "Type:", "Creation date:", "Modify date:", "Access date:", "Attributes:", "CRC Value:"};
const char* const kValueNames[2][8] = {
    {"lblFolder1", "lblSizeBytes1", "lblType1", "lblCreate1", "lblModify1", "lblAccess1", "lblAttributes1", "lblCRC1"},
    {"lblFolder2", "lblSizebytes2", "lblTYpe2", "lblCreate2", "lblModify2", "lblAccess2", "lblAttributes2", "lblCRC2"},
};
enum ValueIndex { vFolder, vSize, vType, vCreate, vModify, vAccess, vAttributes, vCRC };

// The first dialog constructed registers here. It is cleared only by that same dialog's
// destructor.
TfrmDupCompare* theInstance = nullptr;

int s(int designPx)
{
    return UiScale::px(designPx);
}

// Returns the widget it was given, so creation and naming fit in one expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

void setBackground(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    // Without auto-fill the widget does not paint its own Window role, so the colour set below
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Version lines one per row, 2 pixels from the left, on their item's
// background.
class VersionLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws only the item's background brush and its text. Selection and focus states are not
    // drawn, and the lists disable selection anyway.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(s(2), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
    }
};

// The text of a name or path as one line of a label.
QString shown(std::string_view text)
{
    return toQt(ControlsAsQuestionMarks(text));
}

// The widest date and time text a side can show.
QString widestDateText()
{
    const PackedStamp stamp = stampFromUnix(4070908800L - 86400L * 4 - 3600L * 11 - 62); // late December 2098, PM
    // The text is only measured to size the value column and is never shown. The long suffix
    // covers the widest relative-age text a date can carry.
    return toQt(StampDateText(stamp) + " " + StampTimeText(stamp) + "  127 years 11 months ago");
}

// What each value label holds: the folder is elided in the middle and the
// type at its end; the other values are never cut.
ValueFit valueFit(ValueIndex index)
{
    switch (index) {
    case vFolder:
        return ValueFit::path();
    case vSize:
        return ValueFit::widest({ValueFit::widestSize() + QStringLiteral(" bytes")});
    case vCreate:
    case vModify:
    case vAccess:
        return ValueFit::widest({widestDateText()});
    case vCRC:
        return ValueFit::widest(
            {QStringLiteral("FFFFFFFF file contents are identical"), QStringLiteral("FFFFFFFF file contents differ")});
    case vType:
    case vAttributes:
        break;
    }
    // Type and attributes get the plain text fit.
    return ValueFit::text();
}

} // namespace

TfrmDupCompare::TfrmDupCompare(QWidget* owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("frmDupCompare"));
    setWindowTitle(QStringLiteral("Compare file pairs"));
    // A second dialog still works but is not what instance() returns.
    if (!theInstance)
        theInstance = this;

    // Column widths must be known before buildSide and buildBottomPanel, which both read
    // sideWidth().
    measureColumns();
    for (int i = 0; i < 2; ++i)
        buildSide(sides_[i], i, i == 0 ? s(kMargin) : 2 * s(kMargin) + sideWidth());
    buildBottomPanel();

    // PgUp and PgDn reach the window before any control: a version list
    // with the focus would scroll instead.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // The filter is installed on the dialog as well as on each child that exists at this point.
    // Widgets created later are not filtered.
    installEventFilter(this);

    // Setting aborted_ on quit makes a running crcPump return false, so the CRC loop stops rather
    // than keeping the application alive.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TfrmDupCompare::abortComputation);
    resizeIt();
}

TfrmDupCompare::~TfrmDupCompare()
{
    // A CRC still running inside a pumped event sees the flag and stops.
    aborted_ = true;
    if (theInstance == this)
        theInstance = nullptr;
}

TfrmDupCompare* TfrmDupCompare::instance()
{
    // Null once the registered dialog has been destroyed.
    return theInstance;
}

// The caption column fits the widest caption and the value column the
// widest date text; neither is narrower than the window was drawn with.
void TfrmDupCompare::measureColumns()
{
    const QFontMetrics metrics = fontMetrics();
    captionWidth_ = s(kCaptionWidth);
    for (const char* text : kCaptions)
        captionWidth_ = std::max(captionWidth_, metrics.horizontalAdvance(QString::fromLatin1(text)) + s(4));
    valueWidth_ = s(kValueWidth);
    // Modify and access share the create date fit, and folder, type and attributes elide or flow,
    // so only these three set the minimum.
    for (const ValueIndex value : {vSize, vCreate, vCRC})
        valueWidth_ = std::max(valueWidth_, valueFit(value).minWidth(font()) + s(4));
}

int TfrmDupCompare::sideWidth() const
{
    // At scale 1 the design sizes give 2*8 + 84 + 204 = 304, which equals kSideWidth. Wider fonts
    // make the measured sum the larger one.
    return std::max(s(kSideWidth), 2 * s(kMargin) + captionWidth_ + valueWidth_);
}

void TfrmDupCompare::buildSide(Side& side, int index, int x)
{
    const char* const suffix = index == 0 ? "1" : "2";
    const auto name = [suffix](const char* base) { return QByteArray(base) + suffix; };
    const int width = sideWidth();
    const QFontMetrics metrics = fontMetrics();
    // A row is never shorter than the font height plus 2.
    const int rowHeight = std::max(s(kRowHeight), metrics.height() + s(2));

    side.image = named(new QLabel(this), name("Image").constData());
    side.image->setGeometry(x, s(kMargin), s(kIconSize), s(kIconSize));
    side.image->setAlignment(Qt::AlignCenter);

    const auto button = [&](const char* objectName, const char* caption, const char* hint) {
        auto* bt = named(new QPushButton(QString::fromLatin1(caption), this), name(objectName).constData());
        bt->setToolTip(QString::fromLatin1(hint));
        bt->setAutoDefault(false);
        return bt;
    };
    side.btMark =
        button("btMark", index == 0 ? "&Mark" : "M&ark", "Mark file for deletion (double click on grid also works)");
    side.btLaunch = button("btLaunch", index == 0 ? "&Run" : "R&un", "Run/launch associated application");
    side.btView = button("btView", index == 0 ? "&View" : "Vie&w", "View file");
    // Buttons start 12 design pixels right of the icon and are each at least kButtonWidth wide,
    // wider if their caption needs it.
    int bx = x + s(kIconSize + 12);
    for (QPushButton* bt : {side.btMark, side.btLaunch, side.btView}) {
        const int w = std::max(s(kButtonWidth), bt->sizeHint().width());
        bt->setGeometry(bx, s(14), w, s(kButtonHeight));
        bx += w + s(4);
    }

    side.groupBox = named(new QGroupBox(this), name("GroupBox").constData());
    const int titleHeight = metrics.height() + s(6);
    // The title line sits above the eight value rows, with 6 pixels below them.
    side.groupBox->setGeometry(x, s(kGroupTop), width, titleHeight + 8 * rowHeight + s(6));
    const int valueLeft = s(kMargin) + captionWidth_;
    for (int row = 0; row < 8; ++row) {
        const int y = titleHeight + row * rowHeight;
        auto* caption = new QLabel(QString::fromLatin1(kCaptions[row]), side.groupBox);
        // Captions are numbered across both sides: side 1, row 0 gives Label9.
        caption->setObjectName(QStringLiteral("Label%1").arg(index * 8 + row + 1));
        caption->setGeometry(s(kMargin), y, valueLeft - s(kMargin), rowHeight);
        auto* value =
            named(new ValueLabel(valueFit(static_cast<ValueIndex>(row)), side.groupBox), kValueNames[index][row]);
        value->setGeometry(valueLeft, y, width - valueLeft - s(kMargin), rowHeight);
        side.values.push_back(value);
    }

    side.tlBox = named(new QListWidget(this), name("tlBox").constData());
    side.tlBox->setItemDelegate(new VersionLineDelegate(side.tlBox));
    side.tlBox->setSelectionMode(QAbstractItemView::NoSelection);
    const int lineHeight = metrics.height() + s(2);
    // The list sits 6 pixels under the group box. Its height fits kVersionLines lines plus both
    // frame edges and 4 pixels of padding.
    side.tlBox->setGeometry(x, side.groupBox->geometry().bottom() + 1 + s(6), width,
                            kVersionLines * lineHeight + 2 * side.tlBox->frameWidth() + s(4));

    // The left side marks row r and the right side row r+1, matching the rows showPair loaded.
    connect(side.btMark, &QPushButton::clicked, this, [this, index] { btMarkClick(r + index); });
    connect(side.btLaunch, &QPushButton::clicked, this, [this, index] { btLaunchClick(index == 0 ? left_ : right_); });
    connect(side.btView, &QPushButton::clicked, this, [this, index] { btViewClick(index == 0 ? left_ : right_); });
}

void TfrmDupCompare::buildBottomPanel()
{
    // At scale 1, 3*8 + 2*304 = 632 equals kWidth, so the panel spans both sides with margins
    // between and around them.
    const int width = std::max(s(kWidth), 3 * s(kMargin) + 2 * sideWidth());
    pnlBottom = named(new QWidget(this), "pnlBottom");
    // Placed at the top for now. resizeIt moves the panel under or over the version lists.
    pnlBottom->setGeometry(0, 0, width, s(kPanelHeight));

    btCompute = named(new QPushButton(QStringLiteral("&Compute CRC values"), pnlBottom), "btCompute");
    btCompute->setToolTip(QStringLiteral("If CRC values are different the the contents of each file is different"));
    btCompute->setAutoDefault(false);
    btCompute->setGeometry(s(kMargin), s(8), std::max(s(130), btCompute->sizeHint().width()), s(kButtonHeight));

    const auto arrow = [this](const char* objectName, Qt::ArrowType type, const char* hint) {
        auto* bt = named(new QToolButton(pnlBottom), objectName);
        bt->setArrowType(type);
        bt->setToolTip(QString::fromLatin1(hint));
        return bt;
    };
    sbL1 = arrow("sbL1", Qt::LeftArrow, "Display previous match (PgUp)");
    sbR1 = arrow("sbR1", Qt::RightArrow, "Display next match (PgDn)");
    sbL1->setGeometry(btCompute->geometry().right() + 1 + s(kMargin), s(8), s(kButtonHeight), s(kButtonHeight));
    sbR1->setGeometry(sbL1->geometry().right() + 1 + s(3), s(8), s(kButtonHeight), s(kButtonHeight));

    btClose = named(new QPushButton(QStringLiteral("Close"), pnlBottom), "btClose");
    btClose->setAutoDefault(false);
    btPrint = named(new QPushButton(QStringLiteral("&Print"), pnlBottom), "btPrint");
    btPrint->setToolTip(QStringLiteral("Print file details"));
    btPrint->setAutoDefault(false);
    const int closeWidth = std::max(s(75), btClose->sizeHint().width());
    const int printWidth = std::max(s(75), btPrint->sizeHint().width());
    // Close is right-aligned in the panel, and Print sits 4 pixels to its left.
    btClose->setGeometry(width - s(kMargin) - closeWidth, s(8), closeWidth, s(kButtonHeight));
    btPrint->setGeometry(btClose->x() - s(4) - printWidth, s(8), printWidth, s(kButtonHeight));

    connect(btCompute, &QPushButton::clicked, this, &TfrmDupCompare::btComputeClick);
    connect(sbL1, &QToolButton::clicked, this, &TfrmDupCompare::sbL1Click);
    connect(sbR1, &QToolButton::clicked, this, &TfrmDupCompare::sbR1Click);
    connect(btPrint, &QPushButton::clicked, this, &TfrmDupCompare::btPrintClick);
    connect(btClose, &QPushButton::clicked, this, [this] {
        // Close is not disabled by setComputing, so it can stop a running CRC as well as hide the
        // window.
        abortComputation();
        hide();
    });
}

void TfrmDupCompare::showFor(TfrmDup* dup)
{
    if (!dup)
        return;
    // Showing again for the same window only brings the dialog forward and keeps the current pair.
    if (isVisible() && dup_ == dup) {
        raise();
        activateWindow();
        return;
    }
    // Switching to another duplicate window first detaches from the old one, stopping any CRC run
    // and hiding the dialog.
    if (dup_ && dup_ != dup)
        release(dup_);
    dup_ = dup;
    // A child of the duplicate window belongs to its modal family, so both
    // take input while that window runs.
    setParent(dup, windowFlags());
    // FormShow loads the pair before centring and sizing, so the geometry reflects whether the
    // version lists are shown.
    FormShow();
    TWinPlace::centre(this);
    resizeIt();
    // Reparenting leaves a Qt widget hidden, so show() is needed even if the dialog was visible
    // before.
    show();
    raise();
    activateWindow();
    btCompute->setFocus();
}

void TfrmDupCompare::release(TfrmDup* dup)
{
    if (!dup || dup_ != dup)
        return;
    abortComputation();
    hide();
    dup_ = nullptr;
    // Going back to owner_ keeps the dialog from being deleted together with the duplicate window
    // it was attached to.
    setParent(owner_, windowFlags());
}

void TfrmDupCompare::FormShow()
{
    const StringGrid& grid = dup_->resultGrid();
    // pairStartRow turns the grid's current row and last row index into the first row of the pair.
    // The next row is shown beside it.
    r = pairStartRow(grid.currentRow(), grid.rowCount() - 1);
    showPair(r);
    // The grid's selection follows the shown pair.
    dup_->selectResultRow(r);
}

PairSide TfrmDupCompare::sideOfRow(int row) const
{
    const GridModel& grid = dup_->resultGrid().model();
    const std::string folder(grid.cell(static_cast<int>(DupColumn::Folder), row));
    const std::string name(grid.cell(static_cast<int>(DupColumn::Name), row));
    DirEntry entry;
    // When the file is not found, DescribePairSide receives a null entry. showSide then shows no
    // icon for that side.
    const bool found = lookupEntry(JoinPath(folder, name), faAnyFile, entry);
    return DescribePairSide(folder, name, found ? &entry : nullptr);
}

void TfrmDupCompare::GetLeftValues(int row)
{
    left_ = sideOfRow(row);
    showSide(sides_[0], left_);
}

void TfrmDupCompare::GetRightValues(int row)
{
    right_ = sideOfRow(row);
    showSide(sides_[1], right_);
}

void TfrmDupCompare::showSide(Side& side, const PairSide& values)
{
    QIcon icon;
    if (values.found)
        FileIcon(values.path(), icon);
    // A null icon clears the label rather than leaving the previous file's picture.
    side.image->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(s(kIconSize), s(kIconSize)));

    const QString name = shown(values.name);
    const QString title =
        side.groupBox->fontMetrics().elidedText(name, Qt::ElideMiddle, side.groupBox->width() - s(4 * kMargin));
    side.groupBox->setTitle(title);
    side.groupBox->setToolTip(title == name ? QString() : name);

    side.values[vFolder]->setText(shown(values.folder));
    side.values[vSize]->setText(toQt(values.size));
    side.values[vType]->setText(toQt(values.type));
    side.values[vCreate]->setText(toQt(values.create));
    side.values[vModify]->setText(toQt(values.modify));
    side.values[vAccess]->setText(toQt(values.access));
    side.values[vAttributes]->setText(toQt(values.attributes));
    side.values[vCRC]->setText(toQt(values.crc));

    // Lines from the previously shown file are removed before the new ones are added.
    side.tlBox->clear();
    for (const std::string& line : values.versionLines)
        side.tlBox->addItem(shown(line));
}

void TfrmDupCompare::showPair(int row)
{
    GetLeftValues(row);
    GetRightValues(row + 1);
    // Highlighting runs after both sides are loaded, because it compares left_ with right_.
    HighlightDifferences();
}

void TfrmDupCompare::resizeIt()
{
    const bool lists = versionListsShown(left_, right_);
    for (const Side& side : sides_)
        side.tlBox->setVisible(lists);
    const QRect listArea = sides_[0].tlBox->geometry();
    // With the lists hidden, the panel moves up to where the lists start, and the window shrinks
    // by their height.
    const int top = lists ? listArea.bottom() + 1 + s(kPanelGap) : listArea.top();
    pnlBottom->move(0, top);
    setFixedSize(pnlBottom->width(), pnlBottom->geometry().bottom() + 1 + s(kPanelGap));

    // The screen check needs a visible window with a real frame, so a hidden dialog only gets its
    // size set.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !isVisible())
        return;
    const int screenBottom = screen->geometry().bottom();
    const QRect frame = frameGeometry();
    if (frame.bottom() > screenBottom)
        move(x(), screenBottom - s(kScreenGap) - frame.height() + 1);
}

void TfrmDupCompare::HighlightDifferences()
{
    // Resizing comes first, since the new pair may show or hide the version lists.
    resizeIt();
    const std::vector<CompareRow> rows = CompareValueRows(left_, right_);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Compare row i colours value label i on both sides at once.
        const QColor color = rows[i].differs ? kAqua : buttonFace();
        for (const Side& side : sides_)
            setBackground(side.values[i], QPalette::Window, color);
    }
    for (size_t i = 0; i < 2; ++i) {
        QListWidget* list = sides_[i].tlBox;
        for (int line = 0; line < list->count(); ++line) {
            // Lines are compared by index, so line n of the left list and line n of the right list
            // get the same colour.
            const bool differs = versionLineDiffers(left_, right_, static_cast<size_t>(line));
            list->item(line)->setBackground(differs ? kAqua : buttonFace());
        }
    }
}

// Repaints the whole window in one colour and overwrites the aqua highlights. Callers restore them
// with HighlightDifferences.
void TfrmDupCompare::changeBackgroundColor(const QColor& color)
{
    setBackground(this, QPalette::Window, color);
    for (const Side& side : sides_) {
        setBackground(side.groupBox, QPalette::Window, color);
        for (QLabel* label : side.groupBox->findChildren<QLabel*>())
            setBackground(label, QPalette::Window, color);
        setBackground(side.image, QPalette::Window, color);
        setBackground(side.tlBox, QPalette::Base, color);
        for (int line = 0; line < side.tlBox->count(); ++line)
            side.tlBox->item(line)->setBackground(color);
    }
}

void TfrmDupCompare::stepTo(int row)
{
    r = row;
    showPair(r);
    // dup_ may be null after release.
    if (dup_)
        dup_->selectResultRow(r);
}

void TfrmDupCompare::sbR1Click()
{
    // The CRC loop processes events, so PgDn can still arrive through the event filter while the
    // buttons are disabled. This guard blocks stepping during a run.
    if (computing_ || !dup_)
        return;
    const GridModel& grid = dup_->resultGrid().model();
    const int last = grid.rowCount() - 1;
    // A pair needs rows r and r+1. With 10 rows the last index is 9, so r = 8 already shows the
    // final pair.
    if (r >= last - 1)
        return;
    stepTo(GetNextDupRow(grid, dup_->MatchCriterion, r, [this](int row) { return dup_->rowGroup(row); }));
}

void TfrmDupCompare::sbL1Click()
{
    // When r is 1 or less, no earlier pair is sought.
    if (computing_ || !dup_ || r <= 1)
        return;
    stepTo(GetPrevDupRow(dup_->resultGrid().model(), dup_->MatchCriterion, r,
                         [this](int row) { return dup_->rowGroup(row); }));
}

bool TfrmDupCompare::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both press and release are swallowed so the focused control never acts on them. Stepping
        // happens only on release.
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            if (type == QEvent::KeyRelease)
                key == Qt::Key_PageDown ? sbR1Click() : sbL1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc hides the window, or, while a CRC runs, stops it.
void TfrmDupCompare::reject()
{
    // During a run, Esc only requests the stop and the window stays open. crcPump's false return
    // ends the run.
    if (computing_) {
        aborted_ = true;
        return;
    }
    QDialog::reject();
}

void TfrmDupCompare::abortComputation()
{
    aborted_ = true;
}

void TfrmDupCompare::setComputing(bool on)
{
    computing_ = on;
    // Compute, stepping, print and the per-side buttons are disabled during a run. Close and the
    // window's own Esc stay active so the run can be stopped.
    for (QWidget* control : std::initializer_list<QWidget*>{btCompute, sbL1, sbR1, btPrint})
        control->setEnabled(!on);
    for (const Side& side : sides_)
        for (QWidget* control : std::initializer_list<QWidget*>{side.btMark, side.btLaunch, side.btView, side.tlBox})
            control->setEnabled(!on);
}

bool TfrmDupCompare::crcPump()
{
    // An invalid clock makes the first call pump at once. After that, events are processed at most
    // every kPumpIntervalMs.
    if (!pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpIntervalMs) {
        QCoreApplication::processEvents();
        pumpClock_.start();
    }
    // A false return tells PairFileCrc to stop.
    return !aborted_;
}

void TfrmDupCompare::btComputeClick()
{
    if (computing_)
        return;
    // The CRC texts are cleared first, so an aborted or failed run leaves both CRC labels empty
    // rather than showing stale values.
    left_.crc.clear();
    right_.crc.clear();
    sides_[0].values[vCRC]->clear();
    sides_[1].values[vCRC]->clear();
    aborted_ = false;
    // Invalidating the clock makes the first pump of this run process events immediately.
    pumpClock_.invalidate();
    setComputing(true);
    std::string error;
    {
        // Scoped so the cursor is restored before the labels are updated and any error box
        // appears.
        const WaitCursor hourglass;
        const CrcProgress pump = [this] { return crcPump(); };
        try {
            const std::uint32_t leftCrc = PairFileCrc(CRCCalc, left_.path(), pump);
            const std::uint32_t rightCrc = PairFileCrc(CRCCalc, right_.path(), pump);
            // Reached only when both files were read. The CRC texts are then set together, so
            // their comparison wording fits both.
            setCrcTexts(left_, right_, leftCrc, rightCrc);
        } catch (const ECRC32CalcAborted&) {
        } catch (const std::exception& e) {
            // The message is kept and shown only after the controls are enabled again.
            error = e.what();
        }
    }
    setComputing(false);
    sides_[0].values[vCRC]->setText(toQt(left_.crc));
    sides_[1].values[vCRC]->setText(toQt(right_.crc));
    // The CRC row may now differ or match, so the highlights are recomputed.
    HighlightDifferences();
    if (!error.empty())
        ShowErrorBox(error);
}

void TfrmDupCompare::btMarkClick(int row)
{
    if (dup_)
        dup_->MarkThisFile(row);
}

void TfrmDupCompare::btLaunchClick(const PairSide& side)
{
    const std::string path = side.path();
    // A result of 32 or less from openWithDesktop counts as failure.
    if (openWithDesktop(path) <= 32)
        ShowErrorBox("Couldn't run " + path);
}

void TfrmDupCompare::btViewClick(const PairSide& side)
{
    // The viewer runs modally on the stack, so it is gone when exec returns.
    TfrmView view(this);
    view.FileName = side.path();
    view.exec();
}

// The window's image on white, at the top of a page.
void TfrmDupCompare::btPrintClick()
{
    if (!askPrintDialog(this))
        return;
    // The window is repainted white before it is grabbed, so the printed image has a white
    // background.
    changeBackgroundColor(Qt::white);
    const QImage image = grab().toImage();
    TextPrinter& printer = PrinterService::textPrinter();
    bool ok = printer.begin(font()) && printer.printImage(image);
    // end() runs even when begin or printImage failed, and its result is folded into ok.
    ok = printer.end() && ok;
    changeBackgroundColor(buttonFace());
    // changeBackgroundColor removed the aqua marks, so they are painted again after printing.
    HighlightDifferences();
    if (!ok)
        ShowPrintError();
}
