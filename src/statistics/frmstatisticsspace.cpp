// The statistics window's two pages that need no run: "Space", the free and
// used space of the drives picked in its list, and "Deleted", the tally of
// space won back. Also the turning pies.

#include "frmstatistics.h"

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/drives.h"
#include "platform/profilefile.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/selectmenu.h"
#include "widgets/stackedbarchart.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"

#include <QButtonGroup>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace {

// Fuchsia marks free space and blue marks used space in the bars, the pie slices and the colour
// keys beside the figures, so all three agree.
const QColor kFreeColour(0xFF00FF); // fuchsia
const QColor kUsedColour(0x0000FF); // blue

// Sets the object name and returns the same label, so a label can be built, named and stored in
// one expression.
QLabel* named(QLabel* label, const char* name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Builds a square colour key, 16 pixels before UI scaling; autoFillBackground is needed or the
// Window palette colour would not be painted behind the empty label.
QLabel* colourKey(const QColor& colour, QWidget* parent)
{
    auto* key = new QLabel(parent);
    key->setFixedSize(UiScale::px(16), UiScale::px(16));
    key->setAutoFillBackground(true);
    QPalette p = key->palette();
    p.setColor(QPalette::Window, colour);
    key->setPalette(p);
    return key;
}

// The root of a drive line whose letter is a valid drive.
std::optional<std::string> validRoot(const std::string& line)
{
    // An invalid_argument thrown by the validity check or the drive lookup is swallowed, so an
    // unreadable line counts as having no root instead of ending the whole refresh.
    try {
        if (!line.empty() && IsDriveValid(line.front()))
            if (const std::optional<Drive> d = DriveMap::find(line.front()))
                return d->root;
    } catch (const std::invalid_argument&) {
    }
    // Empty lines, invalid letters and drives that are not mapped all end here, as well as lines
    // that threw.
    return std::nullopt;
}

// The length of the growing bars: Timer2's steps up to its limit, 50 ms each.
int growTime(int drives)
{
    // The limit is divided by the step before multiplying: one or two drives give 60/6*50 = 500
    // ms, three or four give 30/3*50 = 500 ms, five or six give 20/2*50 = 500 ms, and seven or
    // more give 10/2*50 = 250 ms.
    const auto [step, limit] = drives <= 2   ? std::pair{6, 60}
                               : drives <= 4 ? std::pair{3, 30}
                               : drives <= 6 ? std::pair{2, 20}
                                             : std::pair{2, 10};
    return limit / step * 50;
}

} // namespace

QWidget* TfrmStatistics::makeSpacePage()
{
    auto* page = new QWidget;
    pckStatDrive = new QListWidget(page);
    pckStatDrive->setObjectName(QStringLiteral("pckStatDrive"));
    pckStatDrive->setSelectionMode(QAbstractItemView::MultiSelection);
    const DriveLines drives = DriveCheckListLines();
    for (size_t i = 0; i < drives.lines.size(); ++i) {
        // An empty line is tested as a space, so front() is never called on it; upper-casing skips
        // a and b just like A and B.
        const char letter = upperAscii(drives.lines[i].empty() ? ' ' : drives.lines[i].front());
        if (letter == 'A' || letter == 'B')
            continue;
        pckStatDrive->addItem(toQt(drives.lines[i]));
        // The index i counts lines in drives.lines, not rows in the widget, so the skipped A and B
        // lines do not shift the match; if current points at a skipped line, nothing starts
        // selected.
        if (static_cast<int>(i) == drives.current)
            pckStatDrive->item(pckStatDrive->count() - 1)->setSelected(true);
    }
    // Raising inDiskSize_ makes every itemSelectionChanged fired by selectAll or clearSelection
    // return at once, and the single doDiskSize call afterwards does the one real refresh.
    AddSelectMenu(pckStatDrive, [this](bool on) {
        inDiskSize_ = true; // one refresh after all are (de)selected
        on ? pckStatDrive->selectAll() : pckStatDrive->clearSelection();
        inDiskSize_ = false;
        doDiskSize();
    });
    // Any other selection change refreshes the figures straight away.
    connect(pckStatDrive, &QListWidget::itemSelectionChanged, this, &TfrmStatistics::doDiskSize);

    chartSpaceBar = new StackedBarChart(page);
    chartSpaceBar->setObjectName(QStringLiteral("chartSpaceBar"));
    chartSpaceBar->chart()->legend()->hide();
    // Series3 is created here and added to the pie chart, so doDiskSize can refill it and turnPie
    // can rotate it later.
    Series3 = new QPieSeries;
    chartSpacePie = new QChartView(page);
    chartSpacePie->setObjectName(QStringLiteral("chartSpacePie"));
    chartSpacePie->setRenderHint(QPainter::Antialiasing);
    chartSpacePie->chart()->addSeries(Series3);
    chartSpacePie->chart()->legend()->hide();
    chartSpacePie->setToolTip(QStringLiteral("Click on pie to animate"));
    // Clicks on the pie's viewport reach this window's event filter.
    chartSpacePie->viewport()->installEventFilter(this);
    // The pie and its scroll bar start hidden because the bar option is checked by default;
    // rgSpaceClick swaps them.
    chartSpacePie->hide();
    ScrollBar1 = new QScrollBar(Qt::Vertical, page);
    // The 0–360 range matches the start angles turnPie takes; dragging passes a null bar because
    // the scroll bar already holds that value.
    ScrollBar1->setRange(0, 360);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int a) { turnPie(Series3, nullptr, a); });

    rgSpace1 = new QRadioButton(QStringLiteral("Pie - percent"), page);
    rgSpace1->setObjectName(QStringLiteral("rgSpace1"));
    rgSpace2 = new QRadioButton(QStringLiteral("Bar - totals"), page);
    rgSpace2->setObjectName(QStringLiteral("rgSpace2"));
    rgSpace2->setChecked(true);
    auto* group = new QButtonGroup(page);
    group->addButton(rgSpace1);
    group->addButton(rgSpace2);
    connect(group, &QButtonGroup::buttonClicked, this, [this] { rgSpaceClick(); });

    lblTotalC = named(new QLabel(QStringLiteral("Total Capacity:"), page), "lblTotalC");
    lblFreeC = named(new QLabel(QStringLiteral("Free Space:"), page), "lblFreeC");
    Label26 = named(new QLabel(QStringLiteral("Used Space:"), page), "Label26");
    lblTotal = named(new ValueLabel(ValueFit::size(), page), "lblTotal");
    lblFree = named(new ValueLabel(ValueFit::size(), page), "lblFree");
    lblUsed = named(new ValueLabel(ValueFit::size(), page), "lblUsed");
    lblTot = named(new QLabel(page), "lblTot");
    lblPct = named(new QLabel(page), "lblPct");
    lblPct2 = named(new QLabel(page), "lblPct2");
    for (QLabel* l : {lblTotal, lblFree, lblUsed})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel1 = named(colourKey(kFreeColour, page), "Panel1");
    Panel2 = named(colourKey(kUsedColour, page), "Panel2");

    // Column 0 holds the colour keys, column 1 the captions, column 2 the numbers and column 3 the
    // unit labels.
    auto* figures = new QGridLayout;
    figures->addWidget(lblTotalC, 0, 1);
    figures->addWidget(lblTotal, 0, 2);
    figures->addWidget(lblTot, 0, 3);
    figures->addWidget(Panel1, 1, 0);
    figures->addWidget(lblFreeC, 1, 1);
    figures->addWidget(lblFree, 1, 2);
    figures->addWidget(lblPct, 1, 3);
    figures->addWidget(Panel2, 2, 0);
    figures->addWidget(Label26, 2, 1);
    figures->addWidget(lblUsed, 2, 2);
    figures->addWidget(lblPct2, 2, 3);
    auto* left = new QVBoxLayout;
    left->addWidget(pckStatDrive, 1);
    left->addWidget(rgSpace1);
    left->addWidget(rgSpace2);
    left->addLayout(figures);
    // The bar chart and the pie take the same stretch, and rgSpaceClick shows only one of them at
    // a time.
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(chartSpaceBar, 2);
    layout->addWidget(chartSpacePie, 2);
    layout->addWidget(ScrollBar1);
    ScrollBar1->hide();
    return page;
}

void TfrmStatistics::doDiskSize()
{
    // Re-entry guard: selection changes made while a refresh runs, or while the select menu
    // toggles every item, are ignored here.
    if (inDiskSize_)
        return;
    inDiskSize_ = true;
    // The labels are cleared first, so a selection with no measurable drive leaves blank figures.
    for (QLabel* l : {lblTotal, lblFree, lblUsed, lblTot, lblPct, lblPct2})
        l->clear();
    std::vector<DriveSpace> shown;
    for (int i = 0; i < pckStatDrive->count(); ++i) {
        if (!pckStatDrive->item(i)->isSelected())
            continue;
        const std::string line = pckStatDrive->item(i)->text().toStdString();
        const std::optional<std::string> root = validRoot(line);
        DriveGeometry g;
        // A line with no valid root, or whose geometry query fails, is left out, so drivesShown
        // counts only drives that were measured.
        if (!root || !driveGeometry(*root, g))
            continue;
        // Bytes are computed in double: 4096-byte clusters times 1,000,000 free clusters is
        // 4,096,000,000, which would overflow a 32-bit int; each entry holds the first character
        // as its label, then free bytes, then total bytes.
        const auto clusters = static_cast<double>(g.clusterBytes());
        shown.push_back({line.substr(0, 1), clusters * static_cast<double>(g.freeClusters),
                         clusters * static_cast<double>(g.totalClusters)});
    }
    drivesShown = static_cast<int>(shown.size());
    const SpaceFigures figures = spaceFigures(shown);

    // The marks and the axis read "#,##0 MB" whatever the page's unit.
    QStringList letters;
    StackedBarChart::Layer freeBars{QStringLiteral("Free"), kFreeColour, {}};
    StackedBarChart::Layer usedBars{QStringLiteral("Used"), kUsedColour, {}};
    for (const SpaceFigures::Bar& bar : figures.bars) {
        letters << toQt(bar.label);
        freeBars.values.push_back(bar.freeMB);
        usedBars.values.push_back(bar.usedMB);
    }
    QChart* chart = chartSpaceBar->chart();
    chart->setAnimationDuration(growTime(drivesShown));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    // Both layers line up with letters by index, and the formatter turns each megabyte value into
    // the mark text.
    chartSpaceBar->setBars(letters, {freeBars, usedBars}, [](double mb) { return toQt(megabyteMark(mb)); });
    // Series4 and Series5 take the free and used sets, in the order the layers were passed to
    // setBars.
    Series4 = chartSpaceBar->layerSet(0);
    Series5 = chartSpaceBar->layerSet(1);

    Series3->clear();
    // When no drive was measured or the total is zero, the chart, keys and captions are hidden and
    // the divisions below are skipped, so nothing divides by zero.
    const bool any = figures.totalSum > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{chartSpaceBar, Panel1, Panel2, lblTotalC, lblFreeC, Label26})
        w->setVisible(any);
    if (any) {
        // Both percentages are ratios of the same total, so units cancel: 500 total and 100 free
        // give "Used space 80.0%" and "Free space 20.0%".
        const double used = figures.totalSum - figures.freeSum;
        QPieSlice* usedSlice =
            Series3->append(QStringLiteral("Used space ") + toQt(percentMark(used * 100 / figures.totalSum, 1)), used);
        QPieSlice* freeSlice = Series3->append(QStringLiteral("Free space ") +
                                                   toQt(percentMark(figures.freeSum * 100 / figures.totalSum, 1)),
                                               figures.freeSum);
        usedSlice->setColor(kUsedColour);
        freeSlice->setColor(kFreeColour);
        for (QPieSlice* s : {usedSlice, freeSlice})
            s->setLabelVisible(true);
        const QString unit = toQt(figures.unit);
        lblTot->setText(unit);
        lblTotal->setText(toQt(figures.total));
        lblFree->setText(toQt(figures.free));
        // Both percent labels show only the unit followed by a space.
        lblPct->setText(unit + QStringLiteral(" "));
        lblUsed->setText(toQt(figures.used));
        lblPct2->setText(unit + QStringLiteral(" "));
        // Free space and its unit turn red when spaceFigures reports lowFree, and go back to black
        // on the next refresh otherwise.
        const QString colour = figures.lowFree ? QStringLiteral("color: red") : QStringLiteral("color: black");
        lblFree->setStyleSheet(colour);
        lblPct->setStyleSheet(colour);
    }
    // The guard is lowered before rgSpaceClick, which then picks between the pie and the bar for
    // the new figures.
    inDiskSize_ = false;
    rgSpaceClick();
}

void TfrmStatistics::rgSpaceClick()
{
    // With no drives shown, visibility is left exactly as it is.
    if (drivesShown == 0)
        return;
    const bool pie = rgSpace1->isChecked();
    chartSpacePie->setVisible(pie);
    ScrollBar1->setVisible(pie);
    chartSpaceBar->setVisible(!pie);
}

QWidget* TfrmStatistics::makeDeletedPage()
{
    auto* page = new QWidget;
    auto* heading = named(new QLabel(QStringLiteral("Files processed by Kelvane 95"), page), "Label46");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Each figure field is a read-only, right-aligned line edit parented to the page.
    const auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edNdelete = edit("edNdelete");
    edSzDelete = edit("edSzDelete");
    edNWaste = edit("edNWaste");
    edSzWaste = edit("edSzWaste");
    lblSince1 = named(new QLabel(page), "lblSince1");
    Button1 = new QPushButton(QStringLiteral("Reset these numbers"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfrmStatistics::Button1Click);

    // Row 0 holds the count and size of deleted files, and row 1 the count and size sent to the
    // recycle bin.
    auto* grid = new QGridLayout;
    grid->addWidget(named(new QLabel(QStringLiteral("Deleted files"), page), "lblFileDel"), 0, 0);
    grid->addWidget(edNdelete, 0, 1);
    grid->addWidget(edSzDelete, 0, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("Files sent to the recycle bin"), page), "lblFileWaste"), 1, 0);
    grid->addWidget(edNWaste, 1, 1);
    grid->addWidget(edSzWaste, 1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addWidget(lblSince1);
    auto* row = new QHBoxLayout;
    row->addWidget(Button1);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

void TfrmStatistics::showFilesDeleted()
{
    // The stored tally is read again on every call and turned into the five display texts in one
    // step.
    const DeletedPageTexts texts = deletedPageTexts(ReadTally());
    edNdelete->setText(toQt(texts.edNdelete));
    edSzDelete->setText(toQt(texts.edSzDelete));
    edNWaste->setText(toQt(texts.edNWaste));
    edSzWaste->setText(toQt(texts.edSzWaste));
    lblSince1->setText(toQt(texts.lblSince1));
}

void TfrmStatistics::Button1Click()
{
    // Declining leaves the stored tally and the fields untouched.
    if (!AskYesNo("Reset cumulative totals?", BoxKind::Information))
        return;
    try {
        ResetTally();
    } catch (const ProfileWriteError& e) {
        ShowErrorBox(e.what());
        return;
    }
    lblSince1->clear();
    // After a reset the fields read "n/a" rather than zero.
    for (QLineEdit* e : {edNdelete, edSzDelete, edNWaste, edSzWaste})
        e->setText(QStringLiteral("n/a"));
}

void TfrmStatistics::Timer1Timer()
{
    // Only the pie on the current page turns, and only while that page is showing a pie.
    const int page = OvcNotebook1->currentIndex();
    // Each tick adds 3 degrees and wraps at 360, so 358 becomes 361 % 360 = 1; the scroll bar is
    // passed so it follows the pie.
    if (page == Space && rgSpace1->isChecked())
        turnPie(Series3, ScrollBar1, (static_cast<int>(Series3->pieStartAngle()) + 3) % 360);
    else if (page == Types && !rgTypes[0]->isChecked())
        turnPie(Series2, ScrollBar2, (static_cast<int>(Series2->pieStartAngle()) + 3) % 360);
}

void TfrmStatistics::turnPie(QPieSeries* pie, QScrollBar* bar, int angle)
{
    // Setting the end angle to start + 360 keeps the pie a full circle while it rotates.
    pie->setPieStartAngle(angle);
    pie->setPieEndAngle(angle + 360);
    if (bar) {
        // QSignalBlocker stops setValue from emitting valueChanged, which would call turnPie again
        // for the same angle.
        const QSignalBlocker quiet(bar);
        bar->setValue(angle);
    }
}
