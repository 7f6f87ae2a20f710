/*
 * Checks that the hint settings give tooltips a one-second delay and a yellow background, in
 * active and inactive states.
 */
#include "widgets/hints.h"

#include <QApplication>
#include <QStyle>
#include <QToolTip>
#include <gtest/gtest.h>

TEST(Hints, YellowAfterOneSecondAndSafeToApplyTwice)
{
    applyHintSettings(*qApp);
    QStyle* style = qApp->style();
    // A second call must keep the same style object.
    applyHintSettings(*qApp);
    EXPECT_EQ(qApp->style(), style);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);
    EXPECT_EQ(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase), QColor(255, 255, 0));
    EXPECT_EQ(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase), QColor(255, 255, 0));
}
