// The nine result pages of the statistics window: how each is laid out and
// how it is refreshed from the totals after each drive of a run. Every text
// a grid or label shows comes from statPageRows, the rows kelvane-cli
// prints.

#include "frmstatistics.h"

#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "widgets/barchart.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/waitcursor.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// Bytes in one megabyte (2 to the 20th). The size and age charts divide byte totals by it, so
// 3,145,728 bytes plots as 3.0.
constexpr double kMegabyte = 1048576.0;

// The palette is 1-based: k = 1 picks the first entry and k = 12 the last. Because of the modulo,
// k = 13 wraps back to the first entry.
QColor paletteColor(int k)
{
    static const QRgb colours[12] = {0xFF0000, 0x800000, 0x0000FF, 0xFFFF00, 0x008000, 0x00FF00,
                                     0xFF00FF, 0x008080, 0x000080, 0x00FFFF, 0xFFFFFF, 0x808080};
    // For any k of 1 or more, (k - 1) % 12 keeps the index within 0..11. Callers only pass 1 to
    // 12.
    return QColor(colours[(k - 1) % 12]);
}

// Every option button on these pages is made here, so each one carries an object name as well as
// its caption.
QRadioButton* radio(const char* text, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// A count of files in thousands form, up to 9,999,999,999.
ValueFit countFit()
{
    // The column or label is sized for the widest count it can show: ten digits with thousands
    // separators. Its width then stays fixed as the numbers grow during a run.
    return ValueFit::widest({toQt(FormatThousands(9'999'999'999))});
}

// A result grid: its columns with their design widths and what they hold.
StringGrid* resultGrid(const char* name, const std::vector<std::pair<int, ValueFit>>& columns, int rows,
                       QWidget* parent)
{
    // Column widths are design pixels, scaled through UiScale::px. Each column also gets a
    // ValueFit that tells the grid what kind of value it holds.
    auto* grid = new StringGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColCount(static_cast<int>(columns.size()));
    grid->setRowCount(rows);
    int c = 0;
    for (const auto& [width, fit] : columns) {
        grid->setColumnFit(c, fit);
        grid->setColumnWidth(c++, UiScale::px(width));
    }
    return grid;
}

// Column 0 left, 3 pixels in; every other column right, 3 pixels in.
void alignNumbers(StringGrid* grid, int firstNumberColumn)
{
    // One hook covers the whole grid. It pads every cell by 3 pixels on both sides. Columns before
    // firstNumberColumn align left and the rest align right, so numbers line up by their last
    // digit.
    grid->setDrawHook([firstNumberColumn](int col, int, CellStyle& style) {
        style.left = 3;
        style.right = 3;
        style.align = col >= firstNumberColumn ? Qt::AlignRight : Qt::AlignLeft;
    });
}

void fillFromRows(StringGrid* grid, const std::vector<StatRow>& rows)
{
    // At least one row is kept even when statPageRows returns nothing, so the grid never drops to
    // zero rows. Only the cells present in rows are written.
    grid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid->setCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
    grid->refresh();
}

QString shareMark(double part, double total, int decimals)
{
    // Gives an empty mark when the total is zero, so there is no division by zero. Example: part
    // 25 of total 200 gives 12.5 with one decimal.
    return total > 0 ? toQt(percentMark(part * 100.0 / total, decimals)) : QString();
}

// A pie whose slices show their label and share ("##0.# %").
void fillPie(QPieSeries* pie, const std::vector<std::pair<QString, double>>& slices, const std::vector<QColor>& colors)
{
    // Old slices are cleared first, so calling this again replaces the pie rather than adding to
    // it.
    pie->clear();
    double total = 0;
    for (const auto& s : slices)
        total += s.second;
    for (size_t i = 0; i < slices.size(); ++i) {
        // The name is HTML-escaped so a character such as < in it shows as written. colors must
        // have an entry for each slice, because it is read by the same index.
        QPieSlice* slice =
            pie->append(slices[i].first.toHtmlEscaped() + QStringLiteral(" ") + shareMark(slices[i].second, total, 1),
                        slices[i].second);
        slice->setColor(colors[i]);
        slice->setLabelVisible(true);
    }
}

// Makes the small "?" button that pops up a fixed note in an information box.
QToolButton* noteButton(const char* name, const char* text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("?"));
    // The note is copied into a std::string owned by the lambda, so the click handler does not
    // depend on the caller's char pointer staying valid.
    const std::string note = text;
    QObject::connect(b, &QToolButton::clicked, parent, [note] { ShowInfoBox(note); });
    return b;
}

} // namespace

// Fills barColors[1..12] from the palette. Index 0 is left unset, and every user indexes from 1:
// size classes by k, pie rows by r, age buckets by b + 1.
void TfrmStatistics::initAColors()
{
    for (int k = 1; k <= 12; ++k)
        barColors[static_cast<size_t>(k)] = paletteColor(k);
}

QWidget* TfrmStatistics::makeTypesPage()
{
    auto* page = new QWidget;
    // The five columns are extension, type description, total size, file count and average size.
    // Both the sort menu and the pie read them by these positions.
    gridTypes = resultGrid("gridTypes",
                           {{80, ValueFit::text()},
                            {219, ValueFit::text()},
                            {114, ValueFit::size()},
                            {80, countFit()},
                            {87, ValueFit::size()}},
                           1, page);
    gridTypes->setRowSelect(true);
    gridTypes->setToolTip(QStringLiteral("Right click on grid to sort"));
    alignNumbers(gridTypes, 2);
    PopupMenu1 = new QMenu(gridTypes);
    const auto item = [this](const char* text, const char* name) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] {
            // Triggering a checkable action has already flipped its mark. Flipping it back leaves
            // the marks to SortbyExtensionClick, which clears them all and marks only a sort that
            // actually ran.
            a->setChecked(!a->isChecked()); // the check marks are the sort's to set
            SortbyExtensionClick(a);
        });
        return a;
    };
    SortbyExtension = item("Sort by &Extension", "SortbyExtension");
    SortbyType = item("Sort by &Type", "SortbyType");
    SortbySize = item("Sort by &Size", "SortbySize");
    SortbyNumFiles = item("Sort by &Number of files", "SortbyNumFiles");
    SortbyAverageFileSize1 = item("Sort by &Average File Size", "SortbyAverageFileSize1");
    SortbyExtension->setChecked(true);
    gridTypes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position arrives relative to the grid's viewport, so it is mapped to global
    // coordinates from there before the menu pops up.
    connect(gridTypes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(gridTypes->viewport()->mapToGlobal(at)); });

    Series2 = new QPieSeries;
    chartPie = new QChartView;
    chartPie->setObjectName(QStringLiteral("chartPie"));
    chartPie->chart()->addSeries(Series2);
    chartPie->chart()->legend()->hide();
    chartPie->setToolTip(QStringLiteral("Click on pie to animate"));
    chartPie->setRenderHint(QPainter::Antialiasing);
    // Mouse events on the pie's viewport go to this window's eventFilter, which is where clicks on
    // the pie are handled.
    chartPie->viewport()->installEventFilter(this);
    ScrollBar2 = new QScrollBar(Qt::Vertical, page);
    // A range of 0 to 360 lets the scroll bar's value serve directly as the pie's turning angle in
    // degrees.
    ScrollBar2->setRange(0, 360);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int a) { turnPie(Series2, nullptr, a); });

    const char* texts[4] = {"Listing", "Pie by Size", "Pie by # Files", "Pie by Average Size"};
    auto* group = new QButtonGroup(page);
    auto* radios = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        rgTypes[static_cast<size_t>(i)] = radio(texts[i], ("rgTypes" + std::to_string(i)).c_str(), page);
        group->addButton(rgTypes[static_cast<size_t>(i)], i);
        radios->addWidget(rgTypes[static_cast<size_t>(i)]);
    }
    radios->addStretch();
    // The page opens on "Pie by Size". The grid and pie start hidden until rgTypesClick decides
    // which one to show.
    rgTypes[1]->setChecked(true);
    // idClicked hands over the button's id, but the handler ignores it and reads the buttons'
    // checked states again.
    connect(group, &QButtonGroup::idClicked, this, [this] { rgTypesClick(); });

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(gridTypes, 1);
    layout->addWidget(chartPie, 1);
    layout->addWidget(ScrollBar2);
    layout->addLayout(radios);
    chartPie->hide();
    ScrollBar2->hide();
    return page;
}

void TfrmStatistics::doFileTypes()
{
    // Refilling puts the rows back in the order statPageRows gives. rgTypesClick then re-sorts
    // them if a pie view is chosen and redraws the pie.
    fillFromRows(gridTypes, statPageRows(StatPage::Types, run_));
    rgTypesClick();
}

void TfrmStatistics::rgTypesClick()
{
    // If no button is checked, this stays 0 and the listing is shown.
    int chosen = 0;
    for (int i = 0; i < 4; ++i)
        if (rgTypes[static_cast<size_t>(i)]->isChecked())
            chosen = i;
    QAction* sorts[4] = {nullptr, SortbySize, SortbyNumFiles, SortbyAverageFileSize1};
    // Before the pie is built, the grid is sorted by the column the pie will plot, so the pie
    // takes the top rows by that measure.
    if (chosen > 0)
        SortbyExtensionClick(sorts[chosen]);
    gridTypes->setVisible(chosen == 0);
    chartPie->setVisible(chosen != 0);
    ScrollBar2->setVisible(chosen != 0);
    if (chosen == 0)
        return;
    // Maps the choice to a grid column: 1 (size) to column 2, 2 (file count) to column 3, 3
    // (average size) to column 4.
    const int column = chosen + 1;
    const int rows = gridTypes->rowCount();
    // Row 0 is the heading, so at most 12 data rows are read, matching the 12 palette colours.
    // Example: 20 rows reads rows 1..12, while 5 rows reads rows 1..4.
    const int n = rows > 12 ? 12 : rows - 1;
    std::vector<std::pair<QString, double>> slices;
    std::vector<QColor> colors;
    for (int r = 1; r <= n; ++r) {
        std::string text = gridTypes->cell(column, r);
        // The cells hold numbers with thousands separators. The commas are stripped so atof reads
        // all of "1,234,567" as 1234567, not just 1.
        std::erase(text, ',');
        const double value = std::atof(text.c_str());
        // Rows whose value is zero or unreadable are left out of the pie. A slice still takes its
        // colour from its grid row, so the colours stay tied to rank.
        if (value > 0) {
            slices.emplace_back(toQt(gridTypes->cell(1, r)), value);
            colors.push_back(barColors[static_cast<size_t>(r)]);
        }
    }
    fillPie(Series2, slices, colors);
}

void TfrmStatistics::SortbyExtensionClick(QAction* item)
{
    // Rows 1..last are the data rows. With fewer than two of them there is nothing to order, so
    // the method returns without touching the check marks.
    const int last = gridTypes->rowCount() - 1;
    if (last < 2)
        return;
    for (QAction* a : PopupMenu1->actions())
        a->setChecked(false);
    {
        // The wait cursor is scoped to this block, so it is restored before the chosen item gets
        // its check mark.
        const WaitCursor hourglass;
        GridModel& model = gridTypes->model();
        // Text sorts use column 0 (extension) or column 1 (type). Number sorts use column 2
        // (size), 3 (count) or 4 (average), with the opposite direction flag to the text sorts.
        // Row 0 is never moved.
        if (item == SortbyExtension)
            SortGridByText(model, 1, last, false, 0);
        else if (item == SortbyType)
            SortGridByText(model, 1, last, false, 1);
        else
            SortGridByNumber(model, 1, last, true, item == SortbySize ? 2 : item == SortbyNumFiles ? 3 : 4);
        gridTypes->refresh();
    }
    item->setChecked(true);
}

QWidget* TfrmStatistics::makeAgePage(StringGrid*& grid, BarChart*& chart, std::array<QRadioButton*, 3>& radios,
                                     const char* names[3], const char* note, bool sizes)
{
    auto* page = new QWidget;
    // This counter is static, so the age pages built one after another get the names Age1grid,
    // Age2grid and so on. The ternary means it is only advanced for pages that are not the sizes
    // page.
    static int pageNumber = 0;
    const std::string base = sizes ? "Size" : "Age" + std::to_string(++pageNumber);
    grid = resultGrid(sizes ? "gridSizes" : (base + "grid").c_str(),
                      {{194, ValueFit::text()}, {189, ValueFit::size()}, {140, countFit()}}, sizes ? 13 : 11, page);
    grid->setDisplayOnly(true);
    alignNumbers(grid, 1);
    chart = new BarChart(BarChart::Direction::Horizontal, page);
    chart->setLegendVisible(true);
    const char* texts[3] = {"Listing", "Chart by Size (in MB)", "Chart by Number of Files"};
    const char* sizeNames[3] = {"rgSize0", "rgSize1", "rgSize2"};
    auto* group = new QButtonGroup(page);
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < 3; ++i) {
        // The sizes page always uses its fixed rgSize names. Age pages take the names their caller
        // passes in.
        radios[i] = radio(texts[i], sizes ? sizeNames[i] : names[i], page);
        group->addButton(radios[i]);
        row->addWidget(radios[i]);
    }
    // Every page of this kind opens on "Chart by Size", which is why the grid is hidden at the
    // end.
    radios[1]->setChecked(true);
    row->addStretch();
    if (sizes) {
        connect(group, &QButtonGroup::buttonClicked, this, [this] { rgSizesClick(); });
    } else {
        // Any button on any age page runs rgAccessClick, which sets the grid-or-chart view on all
        // four age pages and redraws their charts.
        connect(group, &QButtonGroup::buttonClicked, this, [this] { rgAccessClick(); });
        static int noteNumber = 0;
        row->addWidget(noteButton(("SpeedButton" + std::to_string(++noteNumber)).c_str(), note, page));
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addWidget(chart, 1);
    layout->addLayout(row);
    grid->hide();
    return page;
}

void TfrmStatistics::fillGrid(StringGrid* grid, StatPage page)
{
    fillFromRows(grid, statPageRows(page, run_));
}

void TfrmStatistics::doFileSizes()
{
    fillGrid(gridSizes, StatPage::Sizes);
    rgSizesClick();
}

void TfrmStatistics::rgSizesClick()
{
    // The listing shows only the grid. The chart is rebuilt only when it is visible.
    const bool listing = rgSize[0]->isChecked();
    gridSizes->setVisible(listing);
    Chart1->setVisible(!listing);
    if (listing)
        return;
    const bool bytes = rgSize[1]->isChecked();
    Chart1->setTitle(bytes ? QStringLiteral("File Sizes in MB") : QStringLiteral("Number of Files"));
    // The share marks need the total first, so the size classes are summed in one pass and the
    // bars are built in a second. Example: classes of 10, 30 and 60 MB give marks of 10.0, 30.0
    // and 60.0 percent.
    double total = 0;
    // Size classes are read from index 1 to kSizeClasses, and each one takes barColors at the same
    // index.
    for (int k = 1; k <= kSizeClasses; ++k) {
        const CountBytes& s = run_.totals.sizes[static_cast<size_t>(k)];
        total += bytes ? static_cast<double>(s.bytes) / kMegabyte : static_cast<double>(s.count);
    }
    std::vector<ChartBar> bars;
    for (int k = 1; k <= kSizeClasses; ++k) {
        const CountBytes& s = run_.totals.sizes[static_cast<size_t>(k)];
        const double value = bytes ? static_cast<double>(s.bytes) / kMegabyte : static_cast<double>(s.count);
        bars.push_back({toQt(sizeClassLabel(k)), value, barColors[static_cast<size_t>(k)], shareMark(value, total, 1)});
    }
    Chart1->setBars(bars);
}

void TfrmStatistics::rgAccessClick()
{
    // The chart half of each page is shown whenever "Listing" is not checked. The combined page's
    // chart is a QChartView, while the other three are BarCharts.
    const std::pair<StringGrid*, QWidget*> pages[] = {
        {gridAccess, chartAccess}, {gridCreate, chartCreate}, {gridModify, chartModify}, {gridCombine, chartCombine}};
    const std::array<QRadioButton*, 3>* radios[] = {&rgAccess, &rgCreate, &rgModify, &rgCombine};
    for (size_t i = 0; i < 4; ++i) {
        const bool listing = (*radios[i])[0]->isChecked();
        pages[i].first->setVisible(listing);
        pages[i].second->setVisible(!listing);
    }
    // Every age chart is redrawn after any change, so the chart that has just been shown is up to
    // date.
    doFileAges();
}

void TfrmStatistics::doFileAges()
{
    // The combined chart follows only its own page's size-or-count choice, whatever the three
    // single charts show.
    const bool combineBytes = rgCombine[1]->isChecked();
    auto* combined = new QHorizontalBarSeries;
    // The bar width is 1.2 category widths, so the three grouped bars of each bucket together fill
    // most of the row.
    combined->setBarWidth(0.4 * 3);
    struct Kind {
        BarChart* chart;
        const std::array<QRadioButton*, 3>& radios;
        const std::array<CountBytes, kAgeBuckets>& table;
        const char* name;
        const char* seriesTitle;
        QColor colour;
    };
    // The sets are appended in this order (modified, created, accessed), which fixes their order
    // within each bucket of the combined chart.
    const Kind kinds[] = {
        {chartModify, rgModify, run_.totals.modify, "Modified", "Modified", QColor(0xFFFF00)},
        {chartCreate, rgCreate, run_.totals.create, "Created", "Created", QColor(0x008000)},
        {chartAccess, rgAccess, run_.totals.access, "Access", "Accessed", QColor(0xFF0000)},
    };
    for (const Kind& kind : kinds) {
        const bool bytes = kind.radios[1]->isChecked();
        kind.chart->setTitle(QString::fromLatin1(kind.name) + (bytes ? QStringLiteral(" Date (file sizes in MB)")
                                                                     : QStringLiteral(" Date (Number of files)")));
        const auto valueOf = [](const CountBytes& c, bool inBytes) {
            return inBytes ? static_cast<double>(c.bytes) / kMegabyte : static_cast<double>(c.count);
        };
        // The total is taken in the same unit as the bars, megabytes or files, so the share marks
        // add up to about 100.
        double total = 0;
        for (const CountBytes& c : kind.table)
            total += valueOf(c, bytes);
        std::vector<ChartBar> bars;
        auto* set = new QBarSet(QString::fromLatin1(kind.seriesTitle));
        set->setColor(kind.colour);
        for (int b = 0; b < kAgeBuckets; ++b) {
            const CountBytes& c = kind.table[static_cast<size_t>(b)];
            // Buckets start at 0, so b + 1 picks the palette colour. Each single chart is in the
            // unit chosen on its own page, while the set added to the combined chart uses
            // combineBytes.
            bars.push_back({toQt(ageBucketLabel(b)), valueOf(c, bytes), barColors[static_cast<size_t>(b) + 1],
                            shareMark(valueOf(c, bytes), total, 1)});
            *set << valueOf(c, combineBytes);
        }
        kind.chart->setBars(bars);
        combined->append(set);
    }
    QChart* chart = chartCombine->chart();
    // Old series are removed and deleted. Old axes are removed and then deleted here, because
    // removeAxis hands them back without freeing them, so repeated redraws do not pile up axes.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->addSeries(combined);
    auto* buckets = new QBarCategoryAxis;
    for (int b = 0; b < kAgeBuckets; ++b)
        buckets->append(toQt(ageBucketLabel(b)).toHtmlEscaped());
    QFont small = buckets->labelsFont();
    // The bucket labels are shrunk to 80% of the default font size so they fit along the vertical
    // axis.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    buckets->setLabelsFont(small);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(buckets, Qt::AlignLeft);
    chart->addAxis(values, Qt::AlignBottom);
    combined->attachAxis(buckets);
    combined->attachAxis(values);
    // Called last, once the series is attached, so it rounds the range fitted to the data into
    // nice tick values.
    values->applyNiceNumbers();
}

QWidget* TfrmStatistics::makeCombinedPage()
{
    auto* page = new QWidget;
    // There are seven columns: the bucket label, then a size and count pair for each of the three
    // date kinds.
    gridCombine = resultGrid("gridCombine",
                             {{119, ValueFit::text()},
                              {97, ValueFit::size()},
                              {78, countFit()},
                              {86, ValueFit::size()},
                              {71, countFit()},
                              {85, ValueFit::size()},
                              {72, countFit()}},
                             11, page);
    gridCombine->setDisplayOnly(true);
    alignNumbers(gridCombine, 1);
    chartCombine = new QChartView(page);
    chartCombine->setObjectName(QStringLiteral("chartCombine"));
    chartCombine->chart()->setTitle(QStringLiteral("Combination Access/Created/Modified Chart"));
    chartCombine->setRenderHint(QPainter::Antialiasing);
    const char* texts[3] = {"Listing", "Chart by Size (in MB)", "Chart by Number of Files"};
    // These object names are kept as given. They are only identifiers and play no part in the
    // page's behaviour.
    const char* names[3] = {"rgCombine0", "rbCombine1", "rbCombine2"};
    auto* group = new QButtonGroup(page);
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < 3; ++i) {
        rgCombine[i] = radio(texts[i], names[i], page);
        group->addButton(rgCombine[i]);
        row->addWidget(rgCombine[i]);
    }
    rgCombine[1]->setChecked(true);
    // The combined page shares rgAccessClick with the three age pages, so a choice here also
    // redraws them.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { rgAccessClick(); });
    row->addStretch();
    row->addWidget(noteButton("SpeedButton4", "This chart combines the Accessed, Created and Modified charts", page));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gridCombine, 1);
    layout->addWidget(chartCombine, 1);
    layout->addLayout(row);
    gridCombine->hide();
    return page;
}

QWidget* TfrmStatistics::makeAttributePage()
{
    auto* page = new QWidget;
    // Columns are 0 the attribute name, 1 the count-share chart, 2 the count, 3 the size-share
    // chart and 4 the size. Row 0 holds the headings and rows 1..4 hold the attributes.
    auto* grid = new QGridLayout(page);
    const char* headers[4] = {"% of total # files", "# Files", "% of total size", "File Sizes"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c]), page), 0, c + 1);
    for (size_t r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(kAttributeNames[r]), page), static_cast<int>(r) + 1, 0);
        lblN[r] = new ValueLabel(countFit(), page);
        lblSz[r] = new ValueLabel(ValueFit::size(), page);
        for (QLabel* l : {lblN[r], lblSz[r]})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(lblN[r], static_cast<int>(r) + 1, 2);
        grid->addWidget(lblSz[r], static_cast<int>(r) + 1, 4);
    }
    const char* names[4] = {"Hidden", "ReadOnly", "System", "Archive"};
    for (size_t r = 0; r < 4; ++r) {
        lblN[r]->setObjectName(QStringLiteral("lblN") + QString::fromLatin1(names[r]));
        lblSz[r]->setObjectName(QStringLiteral("lblSz") + QString::fromLatin1(names[r]));
    }
    Chart2 = new BarChart(BarChart::Direction::Horizontal, page);
    Chart3 = new BarChart(BarChart::Direction::Horizontal, page);
    for (BarChart* c : {Chart2, Chart3}) {
        c->setAxesVisible(false);
        c->setLegendVisible(false);
        c->setMinimumHeight(UiScale::px(120));
    }
    // Each chart spans the four attribute rows, so its four bars sit beside the rows they belong
    // to.
    grid->addWidget(Chart2, 1, 1, 4, 1);
    grid->addWidget(Chart3, 1, 3, 4, 1);
    auto* note = new QLabel(QStringLiteral("Note it is possible that some files may have more than one attribute "
                                           "set.  For example many system files are also hidden."),
                            page);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    grid->addWidget(note, 5, 0, 1, 5);
    // Only the two chart columns stretch, so the label columns keep their natural widths.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    return page;
}

void TfrmStatistics::doFileAttrs()
{
    const auto totals = attributeTotals(run_.totals);
    for (size_t r = 0; r < 4; ++r) {
        lblN[r]->setText(toQt(FormatThousands(totals[r].count)));
        lblSz[r]->setText(toQt(FormatThousands(totals[r].bytes)));
    }
    // Archive at the bottom, hidden on top, beside its row.
    const auto bars = [](const std::optional<std::array<double, 4>>& shares, QColor colour) {
        std::vector<ChartBar> out;
        // If a share array is absent, the chart gets no bars and is cleared. Otherwise the bars
        // are added from index 3 down to 0, so that archive is drawn at the bottom.
        if (shares)
            for (int r = 3; r >= 0; --r)
                out.push_back({QString::fromLatin1(kAttributeNames[static_cast<size_t>(r)]),
                               (*shares)[static_cast<size_t>(r)], colour,
                               toQt(percentMark((*shares)[static_cast<size_t>(r)], 2))});
        return out;
    };
    // Count shares are drawn in red and size shares in blue, each marked with two decimals.
    Chart2->setBars(bars(attributeCountShares(run_.totals), Qt::red));
    Chart3->setBars(bars(attributeByteShares(run_.totals), Qt::blue));
}

QWidget* TfrmStatistics::makeTimePage()
{
    auto* page = new QWidget;
    auto* view = new QChartView(page);
    view->setObjectName(QStringLiteral("Chart4"));
    view->setRenderHint(QPainter::Antialiasing);
    // Only the chart's pointer is kept. The view created here owns the chart itself.
    Chart4 = view->chart();
    Chart4->legend()->setAlignment(Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(noteButton("SpeedButton5",
                              "Note: Sometimes software vendors use the file modified time to indicate the version "
                              "number of a product. For example, a file with the time of 02:10 am would represent "
                              "version 2.1 of a certain product.",
                              page));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(view, 1);
    layout->addLayout(row);
    return page;
}

void TfrmStatistics::doFileTimes()
{
    // Each run rebuilds the chart from scratch. The old axes are deleted after removeAxis, just as
    // on the combined page.
    Chart4->removeAllSeries();
    for (QAbstractAxis* axis : Chart4->axes()) {
        Chart4->removeAxis(axis);
        delete axis;
    }
    auto* modified = new QLineSeries;
    modified->setName(QStringLiteral("Modified time"));
    modified->setColor(Qt::red);
    auto* created = new QLineSeries;
    created->setName(QStringLiteral("Created time"));
    created->setColor(QColor(0x00FF00));
    auto* hours = new QCategoryAxis;
    hours->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    hours->setLabelsAngle(90);
    hours->setTitleText(QStringLiteral("Time of day file was modified/created (access time is not recorded by Win95)"));
    // The value axis is sized to the busiest hour of either series. Starting at 1 keeps a range of
    // at least 0..1 when every hour is zero. Example: a peak of 37 files gives 0..37 before the
    // nice numbers are applied.
    double top = 1;
    for (int h = 0; h < kHours; ++h) {
        const auto m = static_cast<double>(run_.totals.modifyHours[static_cast<size_t>(h)]);
        const auto c = static_cast<double>(run_.totals.createHours[static_cast<size_t>(h)]);
        modified->append(h, m);
        created->append(h, c);
        // Each hour's label sits on its value rather than between values, so hour h is labelled at
        // x = h.
        hours->append(toQt(hourLabel(h)), h);
        top = std::max({top, m, c});
    }
    // The axis ends just short of 24, so the last hour's label is the final one shown.
    hours->setRange(0, 23.99);
    auto* counts = new QValueAxis;
    counts->setTitleText(QStringLiteral("Numer of files"));
    counts->setRange(0, top);
    // File counts are whole numbers, so the labels show no decimals.
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->applyNiceNumbers();
    Chart4->addSeries(modified);
    Chart4->addSeries(created);
    Chart4->addAxis(hours, Qt::AlignBottom);
    Chart4->addAxis(counts, Qt::AlignLeft);
    for (QLineSeries* s : {modified, created}) {
        s->attachAxis(hours);
        s->attachAxis(counts);
    }
}

QWidget* TfrmStatistics::makeOverhangPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    auto* heading = new QLabel(QStringLiteral("Cluster overhang for FAT and FAT32 drives"), page);
    heading->setObjectName(QStringLiteral("Label47"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Heading column 3 is left empty on purpose, because that column holds the arrow that marks
    // the drive's own cluster size.
    const char* headers[] = {"FAT Partion size", "FAT 32 Size", "Cluster size", "", "Percent wasted", "Wasted space"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c]), page), 0, c);
    const char* fat[5] = {"255 MB", "256 MB - 511 MB", "512 MB - 1023 MB", "1 GB - 2 GB", "2 GB - 4 GB"};
    const char* fat32[5] = {"Less than 8GB", "Less than 16GB", "Less than 32GB", "32GB or more", ""};
    const char* clusters[5] = {"4K", "8K", "16K", "32K", "64K"};
    for (int r = 0; r < 5; ++r) {
        const auto i = static_cast<size_t>(r);
        grid->addWidget(new QLabel(QString::fromLatin1(fat[r]), page), r + 1, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(fat32[r]), page), r + 1, 1);
        // Each row's cluster-size text is also used as the label of its bar in the overhang chart.
        lblCSize[i] = new QLabel(QString::fromLatin1(clusters[r]), page);
        lblCSize[i]->setObjectName(QStringLiteral("lblCSize%1").arg(r + 1));
        grid->addWidget(lblCSize[i], r + 1, 2);
        lblOver[i] = new ValueLabel(ValueFit::size(), page);
        lblOver[i]->setObjectName(QStringLiteral("lblOver%1").arg(r + 1));
        lblOver[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(lblOver[i], r + 1, 5);
    }
    // The arrow starts hidden. doOverHang moves it into column 3 of the row that matches the
    // drive's cluster size.
    imArrow = new QLabel(QStringLiteral("\u2190"), page);
    imArrow->setObjectName(QStringLiteral("imArrow"));
    QFont big = imArrow->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    imArrow->setFont(big);
    imArrow->setStyleSheet(QStringLiteral("color: red"));
    imArrow->hide();
    chartOverhang = new BarChart(BarChart::Direction::Horizontal, page);
    chartOverhang->setAxesVisible(false);
    chartOverhang->setLegendVisible(false);
    chartOverhang->setMinimumHeight(UiScale::px(130));
    // The chart spans all five cluster rows in column 4, so each bar lines up with its row.
    grid->addWidget(chartOverhang, 1, 4, 5, 1);
    // The grid is kept so doOverHang can add the arrow again at a different row on each run.
    overhangGrid_ = grid;
    grid->setColumnStretch(4, 1);

    pnlOverhang = new QWidget(page);
    pnlOverhang->setObjectName(QStringLiteral("pnlOverhang"));
    const QString megabytes = ValueFit::widestSize() + QStringLiteral(" MB");
    // Both value labels are sized for their longest possible text, so the layout does not shift as
    // the values change during a run.
    lblNumFiles = new ValueLabel(
        ValueFit::widest({QStringLiteral("Number of files scanned: ") + countFit().widestText(font())}), pnlOverhang);
    lblSize = new ValueLabel(ValueFit::widest({megabytes}), pnlOverhang);
    auto* panel = new QHBoxLayout(pnlOverhang);
    panel->addWidget(lblNumFiles);
    panel->addStretch();
    panel->addWidget(new QLabel(QStringLiteral("Total file sizes:"), pnlOverhang));
    panel->addWidget(lblSize);
    pnlOverhang->hide();
    lblLbl = new ValueLabel(ValueFit::widest({QStringLiteral("Actual space used ") + megabytes}), page);
    // This placeholder stays until the first run that has overhang data.
    lblLbl->setText(QStringLiteral("Actual space used:"));
    lblLbl->setObjectName(QStringLiteral("lblLbl"));

    auto* Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral(
        "This page is an illustration of the amount of disk space wasted due to 'cluster overhang.'  This is the "
        "smallest amount of space \na file will actually use.   The arrow points to your actual cluster size, the "
        "other numbers are hypothetical.\n\nDue to the design of both Windows 95 and DOS the hard disk is divided "
        "into clusters.  Files are stored in clusters. A file of \none byte will take an entire cluster and a file "
        "that's one byte larger than a cluster will take two clusters.  The larger the \npartition, the more "
        "overhang or waste is involved.\n\nSolutions are to either repartition your hard disk or use disk "
        "compression.  Later versions of Win95 come with FAT32 which \nuses 4K cluster sizes for drives up to 8GB "
        "in size and 8K clusters for up to 16GB."));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addWidget(pnlOverhang);
    layout->addWidget(lblLbl);
    layout->addWidget(Memo1, 1);
    return page;
}

void TfrmStatistics::doOverHang()
{
    // When overhang does not apply to the run, the page is disabled and its previous values are
    // left as they are.
    if (!overhangEnabled(run_)) {
        setOverhangEnabled(false);
        return;
    }
    const std::vector<StatRow> rows = statPageRows(StatPage::Overhang, run_);
    // The data rows for cluster sizes are rows 1..kClusterSizes, with the wasted space in column
    // 2. lblOver has five entries, so this loop needs kClusterSizes to be at most five.
    for (size_t i = 0; i < kClusterSizes; ++i)
        lblOver[i]->setText(toQt(rows[i + 1][2]));
    // The arrow is hidden first, so it disappears when the actual cluster size matches none of the
    // rows.
    imArrow->hide();
    if (const std::optional<int> row = clusterRow(run_.clusterSize)) {
        // clusterRow counts from 0, while grid row 0 is the heading, hence the + 1. Adding a
        // widget already in a layout moves it to the new cell.
        overhangGrid_->addWidget(imArrow, *row + 1, 3);
        imArrow->show();
    }
    pnlOverhang->show();
    // Below the cluster rows, statPageRows puts the file count in row 6, the total size in row 7
    // column 1, and the actual space used in row 8.
    lblSize->setText(toQt(rows[7][1]));
    lblNumFiles->setText(toQt(rows[6][0]));
    lblLbl->setText(toQt(rows[8][0]));
    std::vector<ChartBar> bars;
    // The bars are added from the largest cluster down to the smallest. With the first bar drawn
    // at the bottom, the smallest cluster ends up on top, matching the table's top row. Each bar
    // is labelled with its row's percent text.
    for (int i = kClusterSizes - 1; i >= 0; --i)
        bars.push_back({lblCSize[static_cast<size_t>(i)]->text(), wastedShare(run_.totals, i), Qt::red,
                        toQt(rows[static_cast<size_t>(i) + 1][1])});
    chartOverhang->setBars(bars);
}
