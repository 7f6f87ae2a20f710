/*
 * Fills a StackedBarChart through setBars with bar names, layers (a name, a colour and one value
 * per bar) and a formatter, then reads back what it shows. markText takes a layer index and then a
 * bar index, and zero pieces get no mark. The value axis labels run in round steps and use the
 * same formatter. Calling setBars again replaces everything, and an empty call still leaves an
 * axis.
 */
#include "widgets/stackedbarchart.h"

#include <QApplication>
#include <QBarSet>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Rounds to the nearest whole number and groups thousands in US English, e.g. 181487.4 becomes
// "181,487 MB".
QString megabytes(double value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(std::llround(value)) + QStringLiteral(" MB");
}

// A drawn mark is recognised as a rectangle item on the chart holding exactly one simple text
// item.
int markItems(const StackedBarChart& chart)
{
    int count = 0;
    for (QGraphicsItem* item : chart.chart()->childItems())
        count += dynamic_cast<QGraphicsRectItem*>(item) && item->childItems().size() == 1 &&
                         dynamic_cast<QGraphicsSimpleTextItem*>(item->childItems().front())
                     ? 1
                     : 0;
    return count;
}

TEST(StackedBarChart, MarksAndAxisShowTheirOwnTexts)
{
    StackedBarChart chart;
    chart.resize(400, 300);
    chart.show();
    chart.setBars({QStringLiteral("c"), QStringLiteral("d")},
                  {{QStringLiteral("Free"), Qt::magenta, {181487.4, 0}}, {QStringLiteral("Used"), Qt::blue, {1500, 2}}},
                  megabytes);
    QApplication::processEvents();

    // Arguments are layer, then bar: layer 0 is "Free", bar 0 is "c".
    EXPECT_EQ(chart.markText(0, 0), QStringLiteral("181,487 MB"));
    EXPECT_EQ(chart.markText(0, 1), QString()); // a piece of 0 has no mark
    EXPECT_EQ(chart.markText(1, 0), QStringLiteral("1,500 MB"));
    EXPECT_EQ(chart.markText(1, 1), QStringLiteral("2 MB"));
    // There is no layer 2, so no text.
    EXPECT_EQ(chart.markText(2, 0), QString());
    EXPECT_EQ(chart.layerSet(1)->at(0), 1500);
    // Four pieces, but the zero piece has no mark, giving 3.
    EXPECT_EQ(markItems(chart), 3);

    // Round steps from 0 past the highest bar, each in the same form.
    const QStringList axis = chart.valueLabels();
    // The tallest bar is c at 181487.4 + 1500 = 182987.4, so the 50,000 steps end at 200,000.
    ASSERT_GE(axis.size(), 3);
    EXPECT_EQ(axis.front(), QStringLiteral("0 MB"));
    EXPECT_EQ(axis[1], QStringLiteral("50,000 MB"));
    EXPECT_EQ(axis.back(), QStringLiteral("200,000 MB"));

    // New bars replace the old ones, marks included.
    chart.setBars({QStringLiteral("c")}, {{QStringLiteral("Free"), Qt::magenta, {3}}}, megabytes);
    EXPECT_EQ(chart.chart()->series().size(), 1);
    EXPECT_EQ(markItems(chart), 1);
    EXPECT_EQ(chart.valueLabels().front(), QStringLiteral("0 MB"));
}

TEST(StackedBarChart, NoBarsKeepAScale)
{
    StackedBarChart chart;
    chart.setBars({}, {}, megabytes);
    // With no bars the axis keeps a single "0 MB" label, and an absent layer gives nullptr.
    EXPECT_EQ(chart.valueLabels(), QStringList{QStringLiteral("0 MB")});
    EXPECT_EQ(chart.layerSet(0), nullptr);
}

} // namespace
