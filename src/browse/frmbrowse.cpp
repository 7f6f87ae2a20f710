// TfrmBrowse: construction, layout, showing and closing.

#include "frmbrowse.h"

#include "browselisting.h"
#include "browsepaths.h"

#include "widgets/cellstyle.h"
#include "widgets/messages.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Design sizes (see UiScale).
constexpr int kButtonHeight = 25;
constexpr int kBottomHeight = 37;
// The left panel keeps this scaled width; the drive box and folder tree share it and the grid
// takes the rest.
constexpr int kLeftPanelWidth = 200;
// Only the minimum height is fixed here; FormShow derives the minimum width from the buttons.
constexpr int kMinimumHeight = 300;
// Widths of the grid's first four columns: modified, time, access, size.
constexpr std::array<int, 4> kFixedColumns = {69, 66, 66, 61};

// Status panels show their values through ValueLabel with the given fit, in a sunken panel frame.
ValueLabel* makePanel(QWidget* parent, const char* name, ValueFit fit)
{
    auto* panel = new ValueLabel(std::move(fit), parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

} // namespace

TfrmBrowse::TfrmBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Browse through folders"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    // Every widget is built before the layouts below place them, and the home folder is opened
    // last, once all of them exist.
    buildLeftPanel();
    buildRightPanel();
    buildBottomPanel();
    buildStatusPanels();
    buildPopupMenu();

    // The left panel and the grid sit side by side above the button strip and the status row; only
    // the panes row stretches.
    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(UiScale::margins(4, 4, 4, 0));
    panes->addWidget(pnlLeft);
    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(grid, 1);
    panes->addLayout(right, 1);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(UiScale::px(2));
    // The scan panel gets twice the share of the wildcard and size panels.
    status->addWidget(pnlScan, 2);
    status->addWidget(pnlWild, 1);
    status->addWidget(pnlSize, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(panes, 1);
    layout->addWidget(pnlBottom);
    layout->addLayout(status);

    // This is only the starting size; FormShow sets the minimum and restores a saved placement.
    resize(UiScale::size(720, 460));
    openFolder(NormalFolder(HomeFolder()));
}

TfrmBrowse::~TfrmBrowse() = default;

void TfrmBrowse::buildLeftPanel()
{
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(UiScale::px(kLeftPanelWidth));
    DriveComboBox1 = new QComboBox(pnlLeft);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = new QTreeWidget(pnlLeft);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setHeaderHidden(true);
    // Deep folders scroll sideways rather than being cut at the panel's edge.
    DirectoryListBox1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DirectoryListBox1->header()->setStretchLastSection(false);
    DirectoryListBox1->setToolTip(QStringLiteral("Double click to select"));
    // Changing the drive, expanding a folder so that its children are filled then, and activating
    // an item each call back into the form.
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &TfrmBrowse::DriveComboBox1Change);
    connect(DirectoryListBox1, &QTreeWidget::itemExpanded, this, &TfrmBrowse::fillTreeItem);
    connect(DirectoryListBox1, &QTreeWidget::itemActivated, this, &TfrmBrowse::DirectoryListBox1DblClick);

    auto* column = new QVBoxLayout(pnlLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(DriveComboBox1);
    column->addWidget(DirectoryListBox1, 1);
}

void TfrmBrowse::buildRightPanel()
{
    Label1 = new ValueLabel(ValueFit::path(), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    grid = new StringGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // Row 0 holds the headers; the second row gives the grid one empty data row, as FillBrowseGrid
    // leaves it when nothing was written.
    grid->setColCount(BrowseColumnCount);
    grid->setRowCount(2);
    grid->setRowSelect(true);
    grid->setToolTip(QStringLiteral("Double click to mark, right click for options"));
    const char* headers[BrowseColumnCount] = {"Modified", "Time", "Access", "Size", "Filename", "Type"};
    for (int col = 0; col < BrowseColumnCount; ++col)
        grid->setCell(col, 0, headers[col]);
    grid->setDrawHook([this](int col, int row, CellStyle& style) { gridDrawCell(col, row, style); });
    const ValueFit fits[BrowseColumnCount] = {ValueFit::date(), ValueFit::time(), ValueFit::date(),
                                              ValueFit::size(), ValueFit::path(), ValueFit::text()};
    for (int col = 0; col < BrowseColumnCount; ++col)
        grid->setColumnFit(col, fits[col]);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &StringGrid::plainClicked, this, &TfrmBrowse::gridClick);
    connect(grid, &StringGrid::cellDoubleClicked, this, &TfrmBrowse::gridDblClick);
    connect(grid, &StringGrid::headerPlainClicked, this, &TfrmBrowse::gridMouseUp);
    // The popup opens at the click, mapped from viewport coordinates to the screen.
    connect(grid, &StringGrid::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
}

QPushButton* TfrmBrowse::addButton(const char* name, const char* caption, const char* hint,
                                   void (TfrmBrowse::*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(caption), pnlBottom);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    // With autoDefault off, no button becomes the dialog's default when it takes focus, so Enter
    // does not press it.
    button->setAutoDefault(false);
    // The text is measured without the "&" that marks the shortcut; the width is that plus 20
    // design pixels, at least 75, so a 100-pixel text at scale 1 gets 120.
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
    button->setFixedSize(std::max(UiScale::px(75), textWidth + UiScale::px(20)), UiScale::px(kButtonHeight));
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// The buttons have no layout: FormResize places them.
void TfrmBrowse::buildBottomPanel()
{
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(UiScale::px(kBottomHeight));
    btDeleteDirectory = addButton("btDeleteDirectory", "Delete &Folder", "Delete folder and all files/folders below",
                                  &TfrmBrowse::btDeleteDirectoryClick);
    btDetails = addButton("btDetails", "&Details", "View more file details", &TfrmBrowse::Details1Click);
    btLaunch = addButton("btLaunch", "&Run", "Run/launch associated application", &TfrmBrowse::btLaunchClick);
    btView = addButton("btView", "&View", "View file", &TfrmBrowse::btViewClick);
    btMark = addButton("btMark", "&Mark", "Mark/unmark files for deletion", &TfrmBrowse::btMarkClick);
    btDeleteFiles =
        addButton("btDeleteFiles", "D&elete marked files", "Delete marked files", &TfrmBrowse::btDeleteFilesClick);
    btDeleteFiles->setEnabled(false);
    // Close goes through reject, which asks first when files are marked.
    btClose = addButton("btClose", "Close", "", &TfrmBrowse::reject);
}

// The counts and the total never lose digits; the wildcard is the user's
// text and may be elided.
void TfrmBrowse::buildStatusPanels()
{
    // Seven nines reserve room for counts up to 9,999,999, and the marked line adds the widest
    // size text, so the scan panel never cuts digits.
    const QString files = QStringLiteral("Number of files : 9999999");
    const QString marked =
        QStringLiteral("Marked for deletion: 9999999 files ") + ValueFit::widestSize() + QStringLiteral(" bytes");
    pnlScan = makePanel(this, "pnlScan", ValueFit::widest({files, marked}));
    pnlWild = makePanel(this, "pnlWild", ValueFit::text());
    pnlWild->setToolTip(QStringLiteral("Click to change the wildcard pattern"));
    // The wildcard panel is a plain label; eventFilter turns a left-button release on it into a
    // click.
    pnlWild->installEventFilter(this);
    pnlSize = makePanel(this, "pnlSize", ValueFit::widest({QStringLiteral("Total size : ") + ValueFit::widestSize()}));
}

QAction* TfrmBrowse::addSortEntry(QMenu* menu, const char* name, const char* caption, BrowseSortKey key)
{
    QAction* entry = menu->addAction(QString::fromUtf8(caption));
    entry->setObjectName(QString::fromLatin1(name));
    entry->setCheckable(true);
    // Each entry passes its own key, so one handler serves all five sorts.
    connect(entry, &QAction::triggered, this, [this, key] { Sortbyname1Click(key); });
    sortEntries_[static_cast<std::size_t>(key)] = entry;
    return entry;
}

void TfrmBrowse::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Details1 = PopupMenu1->addAction(QStringLiteral("Details"), this, &TfrmBrowse::Details1Click);
    Details1->setObjectName(QStringLiteral("Details1"));

    QMenu* Sortbyname1 = PopupMenu1->addMenu(QStringLiteral("Sort"));
    Sortbyname1->setObjectName(QStringLiteral("Sortbyname1"));
    // Name starts checked, matching the name order the listing comes in.
    addSortEntry(Sortbyname1, "Name1", "Name", BrowseSortKey::Name)->setChecked(true);
    addSortEntry(Sortbyname1, "ModifiedDate1", "Modified &Date", BrowseSortKey::Modified);
    addSortEntry(Sortbyname1, "AccessDate1", "&Access Date", BrowseSortKey::Access);
    addSortEntry(Sortbyname1, "Size1", "&Size", BrowseSortKey::Size);
    addSortEntry(Sortbyname1, "Type1", "&Type", BrowseSortKey::Type);

    QMenu* N1 = PopupMenu1->addMenu(QStringLiteral("Mark"));
    N1->setObjectName(QStringLiteral("N1"));
    Markall2 = N1->addAction(QStringLiteral("Mark all"), this, &TfrmBrowse::Markall1Click);
    Markall2->setObjectName(QStringLiteral("Markall2"));
    Unmarkall2 = N1->addAction(QStringLiteral("Unmark all"), this, &TfrmBrowse::Unmarkall1Click);
    Unmarkall2->setObjectName(QStringLiteral("Unmarkall2"));

    PopupMenu1->addSeparator();
    Run1 = PopupMenu1->addAction(QStringLiteral("Run"), this, &TfrmBrowse::btLaunchClick);
    Run1->setObjectName(QStringLiteral("Run1"));
    View1 = PopupMenu1->addAction(QStringLiteral("View"), this, &TfrmBrowse::btViewClick);
    View1->setObjectName(QStringLiteral("View1"));
}

// Sizes read right-aligned, everything else from the left; the mark picture
// in the name column is the grid's own doing.
void TfrmBrowse::gridDrawCell(int col, int, CellStyle& style) const
{
    // Every cell gets the same padding of 3 on the sides and 2 at the top; only the alignment
    // depends on the column.
    style.align = col == BrowseSize ? Qt::AlignRight : Qt::AlignLeft;
    style.left = 3;
    style.right = 3;
    style.top = 2;
}

void TfrmBrowse::showEvent(QShowEvent* event)
{
    // FormShow runs only on the first show event; later show events skip it and go straight to the
    // base class.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmBrowse::FormShow()
{
    pnlWild->setText(QString::fromStdString("Wildcard : " + wildcard_));
    DirectoryListBox1Change();

    // The minimum width is the seven button widths plus 60 design pixels of margins and gaps (10 +
    // 10 + 12 + 5 × 5 + 3).
    int rowWidth = UiScale::px(10 + 10 + 12 + 5 * 5 + 3);
    for (const QPushButton* button : {btDeleteDirectory, btDetails, btLaunch, btView, btMark, btDeleteFiles, btClose})
        rowWidth += button->width();
    const QScreen* display = screen();
    // The width is capped at ten pixels under the screen's available width; with no screen the
    // fallback leaves rowWidth as it is.
    const int screenWidth = display ? display->availableGeometry().width() : rowWidth + 10;
    setMinimumSize(std::min(rowWidth, screenWidth - 10), UiScale::px(kMinimumHeight));

    // Centring, settling the layout and placing the buttons come first, and the saved placement is
    // restored last, after them.
    TWinPlace::centre(this);
    layout()->activate();
    FormResize();
    TWinPlace::browser().restore(this);
}

void TfrmBrowse::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmBrowse::FormResize()
{
    // Delete Folder sits at the left, centred in the strip's height; the others line up leftward
    // from 12 pixels inside the right edge, Close first, 5 apart, at the same height.
    btDeleteDirectory->move(UiScale::px(10), (pnlBottom->height() - btDeleteDirectory->height()) / 2);
    int x = width() - UiScale::px(12);
    for (QPushButton* button : {btClose, btDeleteFiles, btMark, btView, btLaunch, btDetails}) {
        x -= button->width();
        button->move(x, btDeleteDirectory->y());
        x -= UiScale::px(5);
    }

    int fixed = 0;
    for (int col = 0; col < static_cast<int>(kFixedColumns.size()); ++col) {
        grid->setColumnWidth(col, UiScale::px(kFixedColumns[static_cast<std::size_t>(col)]));
        fixed += grid->columnWidth(col);
    }
    // Name and type split what the four fixed columns leave, less 25 design pixels: a 700-pixel
    // grid at scale 1 leaves (700 − 262 − 25) / 2 = 206 each.
    const int rest = (grid->width() - fixed - UiScale::px(25)) / 2;
    grid->setColumnWidth(BrowseName, rest);
    grid->setColumnWidth(BrowseType, rest);
}

bool TfrmBrowse::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the wildcard panel opens the wildcard change, and that event
    // is consumed.
    if (watched == pnlWild && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pnlScanClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmBrowse::FormCloseQuery()
{
    // With nothing marked the window closes without asking.
    if (marks_.count() <= 0)
        return true;
    return AskYesNo("You have " + std::to_string(marks_.count()) +
                    " files marked for deletion. Do you really wish to exit without deleting?");
}

void TfrmBrowse::reject()
{
    // QDialog sends Escape here as well as Close; answering No keeps the window open.
    if (FormCloseQuery())
        QDialog::reject();
}

void TfrmBrowse::done(int result)
{
    // accept and reject both end here, so the placement is saved however the dialog closes.
    TWinPlace::browser().saveShowingErrors(this);
    QDialog::done(result);
}

void TfrmBrowse::browseFolder(QWidget* owner, const std::string& folder)
{
    // Each call builds a fresh modal browser on the stack, freed when exec returns.
    TfrmBrowse browser(owner);
    browser.setFolder(folder);
    browser.setWildcard("*.*");
    browser.exec();
}

void TfrmBrowse::browseFile(QWidget* owner, const std::string& folder, const std::string& name,
                            const std::string& wildcardAfter)
{
    TfrmBrowse browser(owner);
    browser.setFolder(folder);
    // An invalid file name shows an error, and the browser is never shown.
    if (!browser.applyFileName(name)) {
        ShowErrorBox("Invalid file name - " + name);
        return;
    }
    // An empty wildcardAfter leaves the wildcard as it is.
    if (!wildcardAfter.empty())
        browser.setWildcard(wildcardAfter);
    browser.exec();
}
