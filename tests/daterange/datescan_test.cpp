// The files-in-a-range-of-dates scan over fixture trees: the date test, the
// walk's order and listing rules, the cells and what each row keeps of its
// file.

#include "daterange/datescan.h"

#include "core/filehelpers.h"
#include "core/gridmodel.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/dirlist.h"
#include "support/tempdir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 2 January 2020 03:04:05 UTC (the tests run with TZ=UTC).
constexpr std::int64_t kJan2 = 1577934245;
// Seconds in a day; file times are built as offsets from kJan2.
constexpr std::int64_t kDay = 86400;

// Day numbers are what startDay and endDay hold, so every bound below is a whole day.
std::int64_t day(int y, int m, int d)
{
    return dayNumber(y, m, d);
}

// Names are read in row order, which the walk-order test relies on.
std::vector<std::string> names(const DateScan& scan)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < scan.rowCount(); ++i)
        out.emplace_back(scan.name(i));
    return out;
}

// On or after 1 January 1980, the first year a stamp can hold, so any file with a recorded
// modified time passes and only the pattern filters. endDay is left unset because OnOrAfter
// ignores it.
DateScanOptions modifiedAfter1980(const std::string& pattern = "*.*")
{
    DateScanOptions o;
    o.what = DateField::Modified;
    o.when = DateMode::OnOrAfter;
    o.startDay = day(1980, 1, 1);
    o.pattern = pattern;
    return o;
}

} // namespace

TEST(DateRange, WholeDaysAndInclusiveBounds)
{
    struct Case {
        const char* what;
        DateMode when;
        std::int64_t start, end;
        UnixTime file; // 0 for "no time recorded"
        bool expected;
    };
    // kJan2 is 03:04:05, so taking off 3 h 4 min 5 s gives midnight (1577923200), and adding a day
    // less one second gives 23:59:59.
    const UnixTime jan2Late = kJan2 - 3 * 3600 - 4 * 60 - 5 + kDay - 1; // 23:59:59 on 2 January
    const std::int64_t jan1 = day(2020, 1, 1), jan2 = day(2020, 1, 2), jan3 = day(2020, 1, 3);
    // Bounds compare whole days, so a time late on the end day still matches. A zero stamp,
    // meaning no recorded time, passes OnOrBefore and fails the other two modes.
    const Case cases[] = {
        {"on or before the day itself, late in the day", DateMode::OnOrBefore, jan2, jan2, jan2Late, true},
        {"on or before the day before", DateMode::OnOrBefore, jan1, jan1, kJan2, false},
        {"on or after the day itself", DateMode::OnOrAfter, jan2, jan2, jan2Late, true},
        {"on or after the next day", DateMode::OnOrAfter, jan3, jan3, jan2Late, false},
        {"between, on the start day", DateMode::Between, jan2, jan3, kJan2, true},
        {"between, on the end day", DateMode::Between, jan1, jan2, jan2Late, true},
        {"between, after the end", DateMode::Between, jan1, jan1, kJan2, false},
        {"between, start after end", DateMode::Between, jan3, jan1, kJan2, false},
        {"on or after ignores the end day", DateMode::OnOrAfter, jan1, jan1 - 100, kJan2, true},
        // Two-digit years would read 2090 back as 1990.
        {"2090 is after 2080", DateMode::OnOrAfter, day(2080, 1, 1), 0, 3795552000, true},
        {"2090 is not before 2000", DateMode::OnOrBefore, day(2000, 1, 1), 0, 3795552000, false},
        {"no time passes on or before", DateMode::OnOrBefore, jan1, jan1, 0, true},
        {"no time fails on or after", DateMode::OnOrAfter, jan1, jan1, 0, false},
        {"no time fails between", DateMode::Between, 0, jan3, 0, false},
    };
    for (const Case& c : cases) {
        DateScanOptions o;
        o.when = c.when;
        o.startDay = c.start;
        o.endDay = c.end;
        // inDateRange takes a packed stamp, with 0 meaning no recorded time.
        EXPECT_EQ(o.inDateRange(c.file == 0 ? 0 : stampFromUnix(c.file)), c.expected) << c.what;
    }
}

TEST(DateScan, WalkOrderListingRulesAndCells)
{
    TempDir dir;
    dir.write("top.txt", "12345");
    dir.write("A/a.txt");
    dir.write("A/B/b.bak", std::string(1500, 'x'));
    dir.write("A/B/noext");
    dir.write(".hidden.txt");
    dir.write(".secret/in.txt");
    dir.write("readonly.txt");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    // A link to a file, a link to a folder (which would lead back into A) and a FIFO: the walk
    // must list none of them.
    ASSERT_EQ(::symlink((dir / "top.txt").c_str(), (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "A").c_str(), (dir / "linkdir").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    // setTimes takes the modified time and then the accessed time, so these files show 1/2/20
    // modified and 1/3/20 accessed.
    for (const char* f : {"top.txt", "A/a.txt", "A/B/b.bak", "A/B/noext", "readonly.txt"})
        dir.setTimes(f, kJan2, kJan2 + kDay);

    DateScan scan(modifiedAfter1980());
    std::vector<std::string> folders;
    // The callback can report one folder several times in a row; only a change is recorded, and
    // the list is used just to prove the hidden folder is never entered.
    scan.setFolderCallback([&](const std::string& f) {
        if (folders.empty() || folders.back() != f)
            folders.push_back(f);
    });
    // The root is given with a trailing separator; the Folder cell for top.txt shows it without
    // one.
    ASSERT_TRUE(scan.scanRoot(dir.path() + "/"));
    EXPECT_TRUE(scan.misses().empty());

    // Files of a folder come after those of every folder below it; no hidden
    // entry, link or FIFO is listed; a read-only file is.
    std::vector<std::string> got = names(scan);
    // Files come grouped by folder, deepest first (A/B, then A, then the root). Order inside a
    // folder is not fixed, so each band is sorted before it is checked.
    ASSERT_EQ(got.size(), 5u);
    std::sort(got.begin(), got.begin() + 2);
    EXPECT_EQ(got[0], "b.bak");
    EXPECT_EQ(got[1], "noext");
    EXPECT_EQ(got[2], "a.txt");
    std::sort(got.begin() + 3, got.end());
    EXPECT_EQ(got[3], "readonly.txt");
    EXPECT_EQ(got[4], "top.txt");
    for (const std::string& f : folders)
        EXPECT_EQ(f.find("secret"), std::string::npos) << f;

    // A single Cells buffer is refilled for each row.
    DateScan::Cells cells;
    for (size_t i = 0; i < scan.rowCount(); ++i) {
        scan.cells(i, cells);
        if (cells[DateScan::ColName] == "b.bak") {
            EXPECT_EQ(cells[DateScan::ColAccessed], "1/3/20");
            EXPECT_EQ(cells[DateScan::ColModified], "1/2/20");
            EXPECT_EQ(cells[DateScan::ColSize], "1,500");
            EXPECT_EQ(cells[DateScan::ColFolder], dir / "A/B");
            EXPECT_EQ(cells[DateScan::ColType], FileTypeDescription(".bak"));
        } else if (cells[DateScan::ColName] == "noext") {
            EXPECT_EQ(cells[DateScan::ColType], "");
        } else if (cells[DateScan::ColName] == "top.txt") {
            // The root as given, without its trailing separator.
            EXPECT_EQ(cells[DateScan::ColFolder], dir.path());
            struct stat st {};
            ASSERT_EQ(::stat((dir / "top.txt").c_str(), &st), 0);
            // Each row keeps the file's inode, device, size and write time as well as its texts.
            EXPECT_EQ(scan.row(i).inode, st.st_ino);
            EXPECT_EQ(scan.device(i), st.st_dev);
            EXPECT_EQ(scan.row(i).size, 5);
            EXPECT_EQ(scan.row(i).writeTime, kJan2);
        }
    }
}

TEST(DateScan, PatternsAndDates)
{
    TempDir dir;
    dir.write("x.bak");
    dir.write("deep/er/y.BAK");
    dir.write("deep/z.txt");
    dir.write("nodot");
    for (const char* f : {"x.bak", "deep/er/y.BAK", "deep/z.txt", "nodot"})
        dir.setTimes(f, kJan2, kJan2);
    dir.setTimes("deep/z.txt", kJan2 + 10 * kDay, kJan2);

    struct Case {
        const char* pattern;
        DateMode when;
        std::int64_t start, end;
        size_t expected;
    };
    const std::int64_t jan2 = day(2020, 1, 2);
    // z.txt was modified ten days after the others, so a one-day Between window on 2 January finds
    // 3 files, and OnOrBefore 2 January + 9 also finds 3. A start day after the end day finds
    // none.
    const Case cases[] = {
        {"*.bak", DateMode::OnOrAfter, 0, 0, 2}, // walks into every folder, case-free
        {"*.*", DateMode::OnOrAfter, 0, 0, 4},   // names without a dot too
        {"*", DateMode::OnOrAfter, 0, 0, 4},
        {"?.*", DateMode::OnOrAfter, 0, 0, 3}, // not nodot
        {"", DateMode::OnOrAfter, 0, 0, 0},    // an empty pattern matches no file
        {"*.*", DateMode::Between, jan2, jan2, 3},
        {"*.*", DateMode::Between, jan2 + 1, jan2, 0},
        {"*.*", DateMode::OnOrBefore, jan2 + 9, 0, 3},
    };
    for (const Case& c : cases) {
        DateScanOptions o = modifiedAfter1980(c.pattern);
        o.when = c.when;
        o.startDay = c.start;
        o.endDay = c.end;
        DateScan scan(o);
        ASSERT_TRUE(scan.scanRoot(dir.path()));
        EXPECT_EQ(scan.rowCount(), c.expected) << c.pattern << " " << static_cast<int>(c.when);
        // The status text repeats the row count after "Found : ".
        EXPECT_EQ(scan.statusText(), "Found : " + std::to_string(c.expected));
    }
}

TEST(DateScan, EachTimeOfTheFile)
{
    TempDir dir;
    dir.write("old.txt");
    dir.setTimes("old.txt", kJan2, kJan2 + 20 * kDay); // modified 1/2/20, accessed 1/22/20
    dir.write("today.txt");
    const auto now = static_cast<std::int64_t>(::time(nullptr));
    dir.setTimes("today.txt", kJan2, now);
    // The floor of Clock::now gives today's day number, the same count that startDay uses.
    const auto today = static_cast<std::int64_t>(std::floor(Clock::now()));

    const auto listed = [&](DateField what, DateMode when, std::int64_t start, std::int64_t end) {
        DateScanOptions o;
        o.what = what;
        o.when = when;
        o.startDay = start;
        o.endDay = end;
        DateScan scan(o);
        EXPECT_TRUE(scan.scanRoot(dir.path()));
        std::vector<std::string> got = names(scan);
        std::sort(got.begin(), got.end());
        return got;
    };
    using Names = std::vector<std::string>;
    // The window's defaults: accessed today, and nothing else.
    EXPECT_EQ(listed(DateField::Accessed, DateMode::Between, today, today), Names{"today.txt"});
    EXPECT_EQ(listed(DateField::Accessed, DateMode::Between, day(2020, 1, 22), day(2020, 1, 22)), Names{"old.txt"});
    EXPECT_EQ(listed(DateField::Modified, DateMode::Between, day(2020, 1, 2), day(2020, 1, 2)),
              (Names{"old.txt", "today.txt"}));

    // Creation is the birth time, which times set afterwards do not change;
    // where the file system records none the cell is empty and only "On or
    // Before" lists the file.
    DirEntry entry;
    // The entry shows whether this file system records a birth time; the expectations below branch
    // on that.
    ASSERT_TRUE(lookupEntry(dir / "old.txt", faAnyFile, entry));
    DateScanOptions o;
    o.what = DateField::Created;
    o.when = DateMode::OnOrBefore;
    o.startDay = today;
    DateScan scan(o);
    ASSERT_TRUE(scan.scanRoot(dir.path()));
    ASSERT_EQ(scan.rowCount(), 2u);
    DateScan::Cells cells;
    scan.cells(0, cells);
    if (entry.creationTime == kNoTime) {
        EXPECT_EQ(cells[DateScan::ColCreated], "");
        EXPECT_EQ(listed(DateField::Created, DateMode::Between, today, today), Names{});
    } else {
        EXPECT_EQ(cells[DateScan::ColCreated], StampDateText(stampFromUnix(entry.creationTime)));
        EXPECT_EQ(listed(DateField::Created, DateMode::Between, today, today), (Names{"old.txt", "today.txt"}));
    }
}

TEST(DateScan, AbortKeepsWhatWasFoundAndRootsThatCannotBeOpened)
{
    TempDir dir;
    dir.write("a/1.txt");
    dir.write("a/2.txt");
    dir.write("b/3.txt");
    dir.write("4.txt");
    DateScan scan(modifiedAfter1980());
    // A missing path and a path that is a file both fail, and neither adds rows.
    EXPECT_FALSE(scan.scanRoot(dir / "missing"));
    EXPECT_FALSE(scan.scanRoot(dir / "4.txt"));

    // Aborted at the first file found: that file stays, nothing more is added,
    // and the next root returns at once.
    scan.setPumpCallback([&] {
        if (scan.rowCount() > 0)
            scan.abortScan();
    });
    EXPECT_TRUE(scan.scanRoot(dir.path()));
    EXPECT_TRUE(scan.scanAborted());
    EXPECT_EQ(scan.rowCount(), 1u);
    // The abort state persists, so a later root returns true at once and adds nothing.
    EXPECT_TRUE(scan.scanRoot(dir.path()));
    EXPECT_EQ(scan.rowCount(), 1u);
}

TEST(DateScan, GridRowsCarryTheirIndex)
{
    TempDir dir;
    dir.write("one.txt");
    dir.write("two.txt");
    DateScan scan(modifiedAfter1980());
    ASSERT_TRUE(scan.scanRoot(dir.path()));
    GridModel grid;
    // resetGrid lays out seven titled columns, a title row and one empty data row.
    DateScan::resetGrid(grid);
    EXPECT_EQ(grid.colCount(), 7);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(6, 0), "Type");
    scan.fillGrid(grid);
    ASSERT_EQ(grid.rowCount(), 3); // the titles and both files
    // A grid row's tag is its index into the scan's rows, so the link survives reordering: after
    // the swap, row 1 carries index 1.
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(grid.cell(0, r), scan.name(grid.tag(r)));
    grid.swapRows(1, 2);
    EXPECT_EQ(grid.tag(1), 1u);

    DateScan none(modifiedAfter1980("*.none"));
    ASSERT_TRUE(none.scanRoot(dir.path()));
    none.fillGrid(grid);
    // With no matches, fillGrid still leaves one empty data row below the titles.
    EXPECT_EQ(grid.rowCount(), 2); // one empty data row stays
}

// Each scan reads file times in the time zone of its own day: a zone changed
// between two scans on one thread moves a late evening into the next day.
TEST(DateScan, EachScanTakesTheTimeZoneAsItIsThen)
{
    TempDir dir;
    dir.write("late.txt");
    // 1577923200 is midnight of 2 January UTC; 23:30 UTC is 00:30 on 3 January in CET-1.
    constexpr std::int64_t kJan2LateEvening = 1577923200 + 23 * 3600 + 30 * 60; // 23:30 UTC
    dir.setTimes("late.txt", kJan2LateEvening, kJan2LateEvening);
    const auto scanOn = [&](std::int64_t onDay) {
        DateScanOptions o;
        o.what = DateField::Modified;
        o.when = DateMode::Between;
        o.startDay = onDay;
        o.endDay = onDay;
        DateScan scan(o);
        EXPECT_TRUE(scan.scanRoot(dir.path()));
        DateScan::Cells cells;
        if (scan.rowCount() == 1)
            scan.cells(0, cells);
        return std::make_pair(scan.rowCount(), std::string(cells[DateScan::ColModified]));
    };
    const std::optional<std::string> savedZone =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
    struct Case {
        const char* zone;
        std::int64_t day;
    };
    // UTC, then CET-1, then UTC again: the third pass shows that the day moves back rather than
    // staying with the zone an earlier scan used.
    for (const Case c : {Case{"UTC", day(2020, 1, 2)}, Case{"CET-1", day(2020, 1, 3)}, Case{"UTC", day(2020, 1, 2)}}) {
        setenv("TZ", c.zone, 1);
        tzset();
        // The expected date text is computed under the same zone as the scan.
        const std::string shown = StampDateText(stampFromUnix(kJan2LateEvening));
        EXPECT_EQ(scanOn(c.day), std::make_pair(size_t{1}, shown)) << c.zone;
        EXPECT_EQ(scanOn(c.day == day(2020, 1, 2) ? day(2020, 1, 3) : day(2020, 1, 2)).first, 0u) << c.zone;
    }
    // This test has no fixture, so it puts TZ back itself.
    if (savedZone)
        setenv("TZ", savedZone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
