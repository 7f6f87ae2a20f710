#pragma once
// A chart of upright bars stacked in layers (one bar set per layer, the
// bottom layer first) whose marks and value axis show texts of our own: Qt
// Charts' labels can only print the bare value ("181487"), where the chart
// wants "181,487 MB". Each layer's piece of a bar carries its mark in its
// middle; the value axis is labelled at round steps from 0.

#include <QChartView>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QBarSet;
class QGraphicsRectItem;

class StackedBarChart : public QChartView {
    Q_OBJECT
public:
    struct Layer {
        QString name;
        QColor color;
        std::vector<double> values; // one per bar
    };
    using TextOf = std::function<QString(double value)>;

    explicit StackedBarChart(QWidget* parent = nullptr);

    // Replaces every bar, mark and axis label; the old ones are gone,
    // drawing included. A piece of 0 has no mark.
    void setBars(const QStringList& categories, const std::vector<Layer>& layers, const TextOf& textOf);
    // The bar set of a layer (null before the first setBars()).
    QBarSet* layerSet(int layer) const;
    // The mark of a layer's piece of a bar ("" for none).
    QString markText(int layer, int bar) const;
    // The value axis's labels from 0 upwards.
    QStringList valueLabels() const { return valueLabels_; }

private:
    void placeMarks();

    std::vector<QBarSet*> sets_;
    // By layer, then bar; null for a piece of 0.
    std::vector<std::vector<QGraphicsRectItem*>> marks_;
    QStringList valueLabels_;
};
