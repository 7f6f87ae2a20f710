/*
 * Draws a list of ChartBar values with Qt Charts and rebuilds the whole chart on every setBars.
 * The old series, axes and marks are deleted; then a stacked series with one bar set per bar is
 * added, with a category axis and a value axis, and one text item is made per bar. placeMarks puts
 * each text item at its bar's end, both right after building and whenever the plot area changes.
 * bars_ keeps the last bars so that replay and the marks can use them.
 */
#include "barchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

BarChart::BarChart(Direction direction, QWidget* parent) : QChartView(parent), direction_(direction)
{
    setRenderHint(QPainter::Antialiasing);
    // Horizontal bars run bottom to top, so reversing the legend's markers lists them in the order
    // they appear on screen from the top down.
    chart()->legend()->setReverseMarkers(direction == Direction::Horizontal);
    chart()->legend()->setAlignment(Qt::AlignRight);
    QFont small = chart()->legend()->font();
    // The legend uses 80% of its default font size.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    chart()->legend()->setFont(small);
    // Marks sit at fixed scene positions, so they have to be moved again whenever the plot area
    // changes size.
    connect(chart(), &QChart::plotAreaChanged, this, &BarChart::placeMarks);
}

void BarChart::setTitle(const QString& title)
{
    chart()->setTitle(title);
}

void BarChart::setAxesVisible(bool on)
{
    axesVisible_ = on;
    for (QAbstractAxis* axis : chart()->axes())
        axis->setVisible(on);
}

void BarChart::setLegendVisible(bool on)
{
    chart()->legend()->setVisible(on);
    // Only the category axis is affected, and its labels always show the opposite of the legend,
    // so each bar is named in one place.
    for (QAbstractAxis* axis : chart()->axes(direction_ == Direction::Horizontal ? Qt::Vertical : Qt::Horizontal))
        axis->setLabelsVisible(!on);
}

void BarChart::setGrowTime(int ms)
{
    chart()->setAnimationOptions(ms > 0 ? QChart::SeriesAnimations : QChart::NoAnimation);
    // The duration is kept at 1 ms or more even when animations are off.
    chart()->setAnimationDuration(std::max(ms, 1));
}

void BarChart::replay()
{
    // Rebuilding from a copy of the current bars recreates the series, which makes the grow
    // animation run again.
    setBars(std::vector<ChartBar>(bars_));
}

void BarChart::setBars(const std::vector<ChartBar>& bars)
{
    bars_ = bars;
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    for (QGraphicsSimpleTextItem* mark : marks_)
        delete mark;
    marks_.clear();

    QAbstractBarSeries* series = nullptr;
    if (direction_ == Direction::Horizontal)
        series = new QHorizontalStackedBarSeries;
    else
        series = new QStackedBarSeries;
    series->setBarWidth(0.7);
    QStringList categories;
    double top = 0;
    const auto count = static_cast<int>(bars.size());
    for (int i = 0; i < count; ++i) {
        const ChartBar& bar = bars[static_cast<size_t>(i)];
        // Chart labels are drawn as rich text: "<= 7 days" must stay text.
        auto* set = new QBarSet(bar.label.toHtmlEscaped());
        // Each set holds one value per category: its own value at its own index and 0 elsewhere.
        // With three bars, set 1 is {0, v, 0}, so stacking shows each bar alone in its category
        // with its own colour and legend entry.
        for (int k = 0; k < count; ++k)
            *set << (k == i ? bar.value : 0.0);
        set->setColor(bar.color);
        set->setBorderColor(bar.color.darker(140));
        series->append(set);
        categories << bar.label.toHtmlEscaped();
        top = std::max(top, bar.value);
    }
    c->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto* valueAxis = new QValueAxis;
    // Room beside the longest bar for its mark; a chart of zeros keeps a scale.
    valueAxis->setRange(0, top > 0 ? top * 1.2 : 1.0);
    // applyNiceNumbers may widen the range to round tick values; a top of 10 asks for 0 to 12, and
    // the axis may round further.
    valueAxis->applyNiceNumbers();
    valueAxis->setLabelFormat(QStringLiteral("%g"));
    // With a legend the bars are named there, in the same order: the
    // category labels would only be cut for want of room.
    categoryAxis->setLabelsVisible(!chart()->legend()->isVisible());
    const bool horizontal = direction_ == Direction::Horizontal;
    c->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    setAxesVisible(axesVisible_);

    for (const ChartBar& bar : bars) {
        auto* mark = new QGraphicsSimpleTextItem(bar.mark, c);
        // Empty marks are still created, so marks_[i] always lines up with bars_[i].
        mark->setVisible(!bar.mark.isEmpty());
        marks_.push_back(mark);
    }
    placeMarks();
}

void BarChart::placeMarks()
{
    const auto series = chart()->series();
    // Before the first setBars there is no series to map positions against.
    if (series.isEmpty())
        return;
    for (size_t i = 0; i < marks_.size(); ++i) {
        const double value = bars_[i].value;
        const auto index = static_cast<double>(i);
        const bool horizontal = direction_ == Direction::Horizontal;
        // The category index serves as the category coordinate, so in a horizontal chart bar i
        // ends at (value, i).
        const QPointF end =
            chart()->mapToPosition(horizontal ? QPointF(value, index) : QPointF(index, value), series.front());
        const QRectF box = marks_[i]->boundingRect();
        // A horizontal mark sits 4 px right of its bar's end, centred vertically; a vertical mark
        // is centred 2 px above its bar's top.
        marks_[i]->setPos(horizontal ? QPointF(end.x() + 4, end.y() - box.height() / 2)
                                     : QPointF(end.x() - box.width() / 2, end.y() - box.height() - 2));
    }
}
