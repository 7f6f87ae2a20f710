/*
 * Draws stacked bars whose marks are graphics items of our own, laid over the chart. setBars
 * rebuilds the series, both axes and every mark from scratch. It records each layer's bar set in
 * sets_ and its marks in marks_, with null for pieces that get no mark. placeMarks then centres
 * each mark on its piece, and runs again whenever the plot area changes. The value axis is a
 * category axis so that each round step can carry a text made by textOf.
 */
#include "stackedbarchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QStackedBarSeries>
#include <algorithm>
#include <cmath>

namespace {

// A round step (1, 2 or 5 times a power of ten) that divides 0 to top into
// at most six parts.
double roundStep(double top)
{
    // Called only with top above 0. For top 1000: raw 166.7, power 100; 100 is too small and 200
    // fits, so the step is 200 and the axis has five parts.
    const double raw = top / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw)
            return factor * power;
    // Reached when raw exceeds five times its power: raw 6.5 gives power 1, and 1, 2 and 5 are all
    // too small, so the step is 10.
    return 10 * power;
}

// A mark readable on any bar and beside it: black text on a white box just
// larger than the text (a mark may be wider than its bar).
QGraphicsRectItem* makeMark(const QString& text, QGraphicsItem* parent)
{
    auto* box = new QGraphicsRectItem(parent);
    auto* label = new QGraphicsSimpleTextItem(text, box);
    label->setPos(2, 0);
    // The box is the label's bounds widened by 4 pixels, so with the label at x 2 the text has 2
    // pixels of white on each side.
    box->setRect(label->boundingRect().adjusted(0, 0, 4, 0));
    box->setBrush(Qt::white);
    box->setPen(Qt::NoPen);
    box->setZValue(1000); // above the bars, which the chart draws above its own items
    return box;
}

QString textOfMark(const QGraphicsRectItem* mark)
{
    const auto children = mark->childItems();
    // The label is found as the box's first child, as makeMark creates it.
    const auto* label = children.isEmpty() ? nullptr : dynamic_cast<const QGraphicsSimpleTextItem*>(children.front());
    return label ? label->text() : QString();
}

} // namespace

StackedBarChart::StackedBarChart(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    // Marks sit at chart coordinates worked out from the plot area, so they must move whenever it
    // does (a resize, new axes).
    connect(chart(), &QChart::plotAreaChanged, this, &StackedBarChart::placeMarks);
}

void StackedBarChart::setBars(const QStringList& categories, const std::vector<Layer>& layers, const TextOf& textOf)
{
    QChart* c = chart();
    // removeAllSeries deletes the old series and their bar sets, which is why sets_ is only
    // cleared; removeAxis hands each axis back, so it is deleted here.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    // Marks are children of the chart item, not of any series, so they go by hand.
    for (const auto& layer : marks_)
        for (QGraphicsRectItem* mark : layer)
            delete mark;
    marks_.clear();
    sets_.clear();
    valueLabels_.clear();

    auto* series = new QStackedBarSeries;
    // The running height of each bar across all layers; its largest value sets the top of the
    // value axis.
    std::vector<double> heights(static_cast<size_t>(categories.size()), 0.0);
    for (const Layer& layer : layers) {
        auto* set = new QBarSet(layer.name);
        set->setColor(layer.color);
        marks_.emplace_back();
        for (size_t bar = 0; bar < heights.size(); ++bar) {
            // A layer with fewer values than categories gets 0 for the rest, so every set has one
            // value per category and marks_ has one entry per bar in every layer.
            const double value = bar < layer.values.size() ? layer.values[bar] : 0.0;
            *set << value;
            heights[bar] += value;
            // A piece of 0 or below gets a null mark.
            marks_.back().push_back(value > 0 ? makeMark(textOf(value), c) : nullptr);
        }
        series->append(set);
        sets_.push_back(set);
    }
    c->addSeries(series);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    const double top = heights.empty() ? 0.0 : *std::max_element(heights.begin(), heights.end());
    auto* valueAxis = new QCategoryAxis;
    valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // With no bars or only zero pieces, a step of 1 gives a single label at 0.
    const double step = top > 0 ? roundStep(top) : 1.0;
    // Labels run while the step stays within half a step above top. For top 950 with step 200, the
    // last label is 1000; for top 1050, it is 1000 as well.
    for (int i = 0; static_cast<double>(i) * step <= top + step / 2; ++i) {
        const double v = static_cast<double>(i) * step;
        valueLabels_ << textOf(v);
        valueAxis->append(valueLabels_.back(), v);
    }
    // The axis reaches 5% above the tallest bar, or the last label if that is higher: top 1000
    // gives 1050, top 950 gives 1000.
    valueAxis->setRange(0, std::max(top * 1.05, step * static_cast<double>(valueLabels_.size() - 1)));
    c->addAxis(categoryAxis, Qt::AlignBottom);
    c->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    // Placed now as well, since new bars need not change the plot area and so need not emit
    // plotAreaChanged.
    placeMarks();
}

QBarSet* StackedBarChart::layerSet(int layer) const
{
    return layer >= 0 && static_cast<size_t>(layer) < sets_.size() ? sets_[static_cast<size_t>(layer)] : nullptr;
}

QString StackedBarChart::markText(int layer, int bar) const
{
    if (layer < 0 || bar < 0 || static_cast<size_t>(layer) >= marks_.size() ||
        static_cast<size_t>(bar) >= marks_[static_cast<size_t>(layer)].size())
        return {};
    const QGraphicsRectItem* mark = marks_[static_cast<size_t>(layer)][static_cast<size_t>(bar)];
    return mark ? textOfMark(mark) : QString();
}

// Each mark in the middle of its piece of the bar.
void StackedBarChart::placeMarks()
{
    const auto series = chart()->series();
    // Before the first setBars there is no series to map values through.
    if (series.isEmpty())
        return;
    // The stacked height below the current layer, per bar.
    std::vector<double> below;
    for (size_t layer = 0; layer < marks_.size(); ++layer) {
        below.resize(marks_[layer].size(), 0.0);
        for (size_t bar = 0; bar < marks_[layer].size(); ++bar) {
            // sets_ and marks_ share their layer order, as setBars fills both layer by layer.
            const double value = sets_[layer]->at(static_cast<int>(bar));
            QGraphicsRectItem* mark = marks_[layer][bar];
            // The piece's middle, in value terms, at bar index and half its height above what lies
            // below; mapToPosition gives the point in the chart's own coordinates, which are the
            // marks' parent coordinates.
            const QPointF middle =
                chart()->mapToPosition(QPointF(static_cast<double>(bar), below[bar] + value / 2), series.front());
            // Added before the null check, so the layers above still stack on a piece without a
            // mark.
            below[bar] += value;
            if (!mark)
                continue;
            const QRectF box = mark->boundingRect();
            // The mark's top-left is moved so that its centre lands on the point.
            mark->setPos(middle.x() - box.width() / 2, middle.y() - box.height() / 2);
        }
    }
}
