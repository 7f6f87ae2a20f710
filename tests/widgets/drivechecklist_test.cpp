/*
 * Tests DriveCheckList, a list of ticked entries: ticks are set by index, indices past the end are
 * ignored, and only a user's Space press raises clicked. It also tests that FillDriveCheckList
 * replaces the entries with the drives named in KELVANE_DRIVES and ticks the one holding HOME.
 */
#include "widgets/drivechecklist.h"

#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(DriveCheckList, TicksChangeOnlyTheirEntryAndOnlyTheUserRaisesClicked)
{
    DriveCheckList list;
    QSignalSpy clicked(&list, &DriveCheckList::clicked);
    list.setEntries({"c: [/]", "d: [/home]", "e: [/mnt/ü]"});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(2), "e: [/mnt/ü]");
    // An index past the end reads as empty text instead of failing.
    EXPECT_EQ(list.itemText(7), "");
    EXPECT_FALSE(list.anyChecked());

    list.setChecked(1, true);
    // This index is out of range, so nothing is ticked and the count stays three.
    list.setChecked(9, true); // no such entry
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
    EXPECT_TRUE(list.anyChecked());
    // Ticks set from code never raise clicked, so later counts measure user input alone.
    EXPECT_EQ(clicked.count(), 0);

    list.show();
    // Key clicks reach the list only once its window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(2);
    // Space toggles the tick on the current row, here index 2, and is the one step here that
    // raises clicked.
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.checked(2));
    EXPECT_EQ(clicked.count(), 1);

    // Refilling drops every tick.
    list.setEntries({"c: [/]"});
    EXPECT_FALSE(list.anyChecked());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DriveCheckList, FillTicksTheDriveHoldingHome)
{
    const std::string home = std::getenv("HOME");
    // The drives are given as letter=path pairs joined by ';'. HOME lies under both c and d, yet
    // only d is expected to be ticked.
    setenv("KELVANE_DRIVES", ("c=/;d=" + home).c_str(), 1);
    DriveCheckList list;
    list.setEntries({"z: [/old]"});
    // Ticking this old entry shows that filling drops both the entry and its tick.
    list.setChecked(0, true);
    FillDriveCheckList(list);
    // Unset so that the variable does not leak into later tests.
    unsetenv("KELVANE_DRIVES");

    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0), "c: [/]");
    EXPECT_EQ(list.itemText(1), "d: [" + home + "]");
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
}

} // namespace
