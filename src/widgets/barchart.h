#pragma once
// A bar chart with one colour per bar and a text mark of our own beside each
// bar (a share, "12.5 %", or a size, "1,024 MB"): Qt Charts' labels can only
// print the bar's value. Each bar is a bar set of its own in a stacked
// series, which also gives the legend one entry per bar. Bars are added
// bottom to top (horizontal) or left to right (vertical).

#include <QChartView>
#include <QColor>
#include <QString>
#include <vector>

class QGraphicsSimpleTextItem;

struct ChartBar {
    QString label;
    double value = 0;
    QColor color;
    QString mark; // empty: no mark
};

class BarChart : public QChartView {
    Q_OBJECT
public:
    enum class Direction { Horizontal, Vertical };

    explicit BarChart(Direction direction, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Replaces every bar; the old ones are gone, drawing included.
    void setBars(const std::vector<ChartBar>& bars);
    const std::vector<ChartBar>& bars() const { return bars_; }
    // Small charts show only their bars and marks.
    void setAxesVisible(bool on);
    void setLegendVisible(bool on);
    // The bars grow from 0 over this many milliseconds when drawn (0: at once).
    void setGrowTime(int ms);
    // Grows the bars again, as when they were first drawn.
    void replay();

private:
    void placeMarks();

    Direction direction_;
    bool axesVisible_ = true;
    std::vector<ChartBar> bars_;
    std::vector<QGraphicsSimpleTextItem*> marks_;
};
