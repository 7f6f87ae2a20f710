// The statistics engine over small fixture trees: buckets and their bounds,
// the type table, the walk (what it counts and what it never enters), the
// selection modes, several drives, stopping, and the texts of the pages.

#include "statistics/statcollector.h"
#include "statistics/statpages.h"

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "core/stamps.h"
#include "platform/clock.h"
#include "platform/dirlist.h"
#include "platform/regional.h"
#include "support/tempdir.h"

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Mode = TTypeSelection::Mode;
using Rows = std::vector<StatRow>;

// kDay is one day in seconds; the file times below are written as kNow plus or minus whole days
// and hours.
constexpr std::int64_t kDay = 86400;
// 10 January 2020, 12:00 UTC: "now" for every test here (TZ is UTC).
constexpr std::int64_t kNow = 1578657600;

class FixedNow {
public:
    // Fixes the clock at kNow for the object's lifetime; the destructor returns to the real clock.
    FixedNow() { Clock::setFixed(localDateTimeFromUnix(kNow)); }
    ~FixedNow() { Clock::setFixed(std::nullopt); }
};

// Runs a fresh collector over each root as its own drive, using the root as both the drive's text
// and its path.
StatCollector collect(const std::vector<std::string>& roots, TTypeSelection selection = {},
                      const StatCollector::Hooks& hooks = {})
{
    StatCollector run;
    run.selection = std::move(selection);
    std::vector<StatDrive> drives;
    for (const std::string& root : roots)
        drives.push_back({root, root});
    run.run(drives, hooks);
    return run;
}

// The (bytes, count) cells of a page's data rows, by their label.
std::map<std::string, std::pair<std::string, std::string>> byLabel(const Rows& rows)
{
    std::map<std::string, std::pair<std::string, std::string>> out;
    // Skips row 0, the titles. The map key is column 0, with columns 1 and 2 as the value.
    for (size_t r = 1; r < rows.size(); ++r)
        out[rows[r][0]] = {rows[r][1], rows[r][2]};
    return out;
}

void setTimes(const std::string& path, std::int64_t mtime, std::int64_t atime)
{
    // utimensat takes the access time first and the write time second. AT_SYMLINK_NOFOLLOW sets
    // the times of a link itself.
    const timespec times[2] = {{static_cast<time_t>(atime), 0}, {static_cast<time_t>(mtime), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

} // namespace

TEST(StatBuckets, EachBoundBelongsToTheLowerClass)
{
    // Each bound belongs to the lower class: 16384 is class 1 and 16385 is class 2, 16777216 is
    // class 11, and anything larger, up to 5 GB, is class 12.
    const std::pair<FileSize, int> sizes[] = {{0, 1},         {16384, 1},     {16385, 2},
                                              {32768, 2},     {1048576, 7},   {1048577, 8},
                                              {16777216, 11}, {16777217, 12}, {5LL << 30, 12}};
    for (const auto& [size, sizeClass] : sizes)
        EXPECT_EQ(sizeClassOf(size), sizeClass) << size;

    // -1, meaning no time, maps to bucket 0. Then 0 to 7 days is bucket 1, 8 to 30 days is bucket
    // 2, and so on, up to 1461 days and more in bucket 9.
    const std::pair<std::int64_t, int> ages[] = {{-1, 0},  {0, 1},   {7, 1},    {8, 2},    {30, 2},   {31, 3},
                                                 {365, 5}, {366, 6}, {1460, 8}, {1461, 9}, {99999, 9}};
    for (const auto& [days, bucket] : ages)
        EXPECT_EQ(ageToIndex(days), bucket) << days;
}

TEST(StatBuckets, AgeOfATimeIsTheDistanceInWholeDays)
{
    const std::int64_t today = dayNumber(2020, 1, 10);
    LocalDays days;
    // A missing time gives the age -1.
    EXPECT_EQ(ageOfTime(days.of(kNoTime), today), -1);
    EXPECT_EQ(ageOfTime(days.of(kNow - 12 * 3600 - 1), today), 1); // 9 January, 23:59:59
    EXPECT_EQ(ageOfTime(days.of(kNow + kDay), today), 1);          // the future is as old as it is ahead
    // kNow minus 12 hours is midnight starting 10 January, so its age is 0. One second earlier
    // falls on 9 January, so its age is 1.
    EXPECT_EQ(ageOfTime(days.of(kNow - 12 * 3600), today), 0);
}

// The day and hour of a time as its stamp gives them, time by time.
LocalDayHour byStamp(UnixTime t)
{
    // A time that cannot be stamped, or kNoTime, gives an empty result with stamped false.
    const PackedStamp s = t == kNoTime ? 0 : stampFromUnix(t);
    if (s == 0)
        return {};
    // The packed stamp's bits give the day and hour: bits 25 and up count years after 1980, bits
    // 21 to 24 the month, bits 16 to 20 the day, and bits 11 to 15 the hour.
    return {
        true,
        dayNumber(1980 + static_cast<int>(s >> 25), static_cast<int>(s >> 21 & 0x0F), static_cast<int>(s >> 16 & 0x1F)),
        static_cast<int>(s >> 11 & 0x1F)};
}

// Days counted on from their start agree with the time zone rules wherever
// the local clock jumps: summer time by an hour and by half an hour, zones a
// half hour off the hour, the ends of the stamps' years, a leap second.
TEST(StatBuckets, LocalDaysAgreeWithTheStampsInEveryZone)
{
    // Each zone is a TZ string with its own jumps; the leap-second zone is added only when the
    // system zone files provide it.
    std::vector<const char*> zones = {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                                      "NST3:30NDT,M3.2.0,M11.1.0", "<-0930>9:30"};
    if (access("/usr/share/zoneinfo/right/UTC", R_OK) == 0)
        zones.push_back("right/UTC");
    // UTC midnights near each jump: 1980 and 2108 begin, 1 January 1970, the
    // changes of 2021 in the zones above, the leap second that ended 2016.
    const std::int64_t anchors[] = {315532800,  4354819200, 0,          1616889600, 1617494400,
                                    1633219200, 1635638400, 1615680000, 1636243200, 1483228800};
    // The caller's TZ is saved here and restored after the loop, so later tests keep their zone.
    const std::optional<std::string> savedZone =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        // tzset makes the C library read the TZ just set; the LocalDays made after it uses that
        // zone.
        tzset();
        LocalDays days;
        for (const std::int64_t anchor : anchors)
            for (std::int64_t t = anchor - 3 * kDay; t <= anchor + 3 * kDay; t += 599) {
                const LocalDayHour expected = byStamp(t), got = days.of(t);
                // Both must agree on whether a time can be stamped at all, for example before
                // 1980.
                ASSERT_EQ(got.stamped, expected.stamped) << zone << " " << t;
                if (expected.stamped) {
                    ASSERT_EQ(std::make_pair(got.day, got.hour), std::make_pair(expected.day, expected.hour))
                        << zone << " " << t;
                }
            }
        EXPECT_FALSE(days.of(kNoTime).stamped);
    }
    if (savedZone)
        setenv("TZ", savedZone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(StatTypes, OneLinePerExtensionWithoutRegardToCaseInTheGridsOrder)
{
    TempDir dir;
    // The names cover different cases of one extension, no extension, leading-dot names, a
    // multi-byte extension, bytes that are not valid UTF-8, a double extension, and extensions
    // that are too long.
    const std::pair<const char*, FileSize> files[] = {{"REPORT.DOC", 100},
                                                      {"letter.doc", 50},
                                                      {"README", 7},
                                                      {"page.html", 3},
                                                      {"Main.class", 1000},
                                                      {".ab", 2},
                                                      {".bashrc", 9},
                                                      {"x.\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4},
                                                      {"bad.\xFF\xFE", 5},
                                                      {"data.tar.gz", 6},
                                                      {"x.\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8}};
    for (const auto& [name, size] : files)
        dir.writeSized(name, size);

    // Only the last dot counts: data.tar.gz gives a .GZ line.
    const StatCollector run = collect({dir.path()});
    const auto line = [](const std::string& ext, const std::string& size, const std::string& count,
                         const std::string& average) {
        return StatRow{ext, ext.empty() ? "" : FileTypeDescription(ext), size, count, average};
    };
    // ".bashrc", ".class" and a six-character extension are too long for a
    // line; ".éééé" is five characters in nine bytes and keeps its case.
    const Rows expected = {{"Extension", "Type", "Size", "# Files", "Avg File Size"},
                           line("", "7", "1", "7"),
                           line(".AB", "2", "1", "2"),
                           line(".DOC", "150", "2", "75"),
                           line(".GZ", "6", "1", "6"),
                           line(".HTML", "3", "1", "3"),
                           line(".\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "4", "1", "4"),
                           line(".\xFF\xFE", "5", "1", "5")};
    // Lines come in byte order after upper-casing; the empty extension sorts first. The .DOC line
    // merges 100 + 50 bytes over 2 files, an average of 75.
    EXPECT_EQ(statPageRows(StatPage::Types, run), expected);
    // Files without a line count everywhere else.
    EXPECT_EQ(run.totals.filesSelected, 11);
    // Every size here is under 16K, so class 1 holds all 1194 bytes.
    EXPECT_EQ(run.totals.sizes[1].bytes, 1194);
}

TEST(StatWalk, CountsHiddenAndSystemFilesButNeverEntersHiddenFoldersOrLinks)
{
    TempDir dir;
    dir.writeSized("plain.txt", 10);
    dir.writeSized("locked.txt", 20);
    chmod((dir / "locked.txt").c_str(), 0444);
    dir.writeSized(".secret", 30);
    // The file inside .cache would add 1000 bytes, and it appears in no total.
    dir.writeSized(".cache/inside.txt", 1000); // a hidden folder is never walked
    dir.writeSized("sub/deep.txt", 40);
    // The link's own size is the length of its target text: "sub" is 3 bytes, and "plain.txt" is
    // 9.
    ASSERT_EQ(symlink("sub", (dir / "tosub").c_str()), 0);        // counted once, not entered
    ASSERT_EQ(symlink("plain.txt", (dir / ".hlink").c_str()), 0); // hidden and system
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);           // never opened

    const StatCollector run = collect({dir.path()});
    const TStatTotals& t = run.totals;
    // Seven entries are counted: plain, locked, .secret, deep, tosub, .hlink and pipe.
    EXPECT_EQ(t.filesProcessed, 7);
    EXPECT_EQ(t.filesSelected, 7);
    // Hidden covers the two dot names: .secret with 30 bytes and .hlink with 9.
    EXPECT_EQ(t.hidden.count, 2);
    EXPECT_EQ(t.hidden.bytes, 30 + 9);
    EXPECT_EQ(t.readOnly.count, 1);
    EXPECT_EQ(t.readOnly.bytes, 20);
    EXPECT_EQ(t.system.count, 3); // the two links and the FIFO, at their own sizes
    EXPECT_EQ(t.system.bytes, 3 + 9 + 0);
    // Archive covers the four regular files, and none of the links or the FIFO.
    EXPECT_EQ(t.archive.count, 4);
    EXPECT_EQ(t.archive.bytes, 10 + 20 + 30 + 40);

    const Rows attributes = statPageRows(StatPage::Attribute, run);
    // The percentages are shares of the four attribute rows' summed counts and bytes: counts
    // 2+1+3+4 = 10 and bytes 39+20+12+100 = 171, so Hidden is 2/10 = 20 % and 39/171 = 22.81 %.
    EXPECT_EQ(attributes[1], (StatRow{"Hidden", "20 %", "2", "22.81 %", "39"}));
    EXPECT_EQ(attributes[4], (StatRow{"Archive", "40 %", "4", "58.48 %", "100"}));
}

TEST(StatWalk, SizesAndClusterWasteOfOneDrive)
{
    TempDir dir;
    const FileSize sizes[] = {0, 4096, 4097, 16384, 16385, 16777216, 16777217};
    for (const FileSize s : sizes)
        dir.writeSized("f" + std::to_string(s), s);
    const std::string sparse = dir / "huge.bin";
    // truncate makes a 5 GB file without writing it; its length counts in the Over 16MB class.
    ASSERT_EQ(truncate(dir.write("huge.bin").c_str(), 5LL << 30), 0) << sparse;

    const StatCollector run = collect({dir.path()});
    const auto sizeRows = byLabel(statPageRows(StatPage::Sizes, run));
    // 0, 4096, 4097 and 16384 all fall in class 1: 24577 bytes over 4 files.
    EXPECT_EQ(sizeRows.at("0 - 16K"), std::make_pair(std::string("24,577"), std::string("4")));
    EXPECT_EQ(sizeRows.at("16K - 32K"), std::make_pair(std::string("16,385"), std::string("1")));
    EXPECT_EQ(sizeRows.at("8MB - 16MB"), std::make_pair(std::string("16,777,216"), std::string("1")));
    // 16777217 + 5368709120 = 5385486337 bytes over 2 files.
    EXPECT_EQ(sizeRows.at("Over 16MB"), std::make_pair(std::string("5,385,486,337"), std::string("2")));

    // 0 and exact multiples waste nothing at their size; 4,097 bytes waste
    // 4,095 at 4K and 8K, 12,287 at 16K, 28,671 at 32K, 61,439 at 64K.
    const std::array<FileSize, kClusterSizes> expected{
        4095 * 3,
        4096 + 4095 + 8191 + 8191,
        12288 + 12287 + 16383 + 16383,
        28672 + 28671 + 16384 + 16383 + 32767,
        61440 + 61439 + 49152 + 49151 + 65535,
    };
    // Each entry sums the waste at one cluster size, from 4K upward. The files 0, 16384, 16777216
    // and the 5 GB file are multiples of 4K and add nothing at 4K.
    EXPECT_EQ(run.totals.waste, expected);
}

TEST(StatWalk, AgesAndHoursOfTheFileTimes)
{
    const FixedNow now;
    TempDir dir;
    const std::pair<int, int> ages[] = {{7, 1}, {8, 2}, {30, 2}, {31, 3}, {365, 5}, {366, 6}, {1460, 8}, {1461, 9}};
    for (const auto& [days, bucket] : ages) {
        // Each file is written that many whole days before kNow, so its time of day is 12:00, and
        // it is read at kNow.
        const std::string path = dir.writeSized("age" + std::to_string(days), 1);
        setTimes(path, kNow - days * kDay, kNow);
    }
    // Written one day after kNow, it ages as 1 day and falls in bucket 1.
    setTimes(dir.writeSized("tomorrow", 1), kNow + kDay, kNow);
    setTimes(dir.writeSized("old", 1), 100, kNow); // 1970: not recorded
    // Written 9 January at 23:00:59, one day old at hour 23, and read 400 days ago, which lands in
    // access bucket 6.
    setTimes(dir.writeSized("late", 1), kNow - kDay + 11 * 3600 + 59, kNow - 400 * kDay);

    const StatCollector run = collect({dir.path()});
    const TStatTotals& t = run.totals;
    // Bucket 0 holds "old". Bucket 1 holds ages 7, tomorrow and late. Bucket 2 holds 8 and 30. The
    // others hold one file each for 31, 365, 366, 1460 and 1461.
    const std::array<std::int64_t, kAgeBuckets> modified{1, 3, 2, 1, 0, 1, 1, 0, 1, 1};
    for (size_t b = 0; b < kAgeBuckets; ++b)
        EXPECT_EQ(t.modify[b].count, modified[b]) << b;
    // Ten files are read at kNow, an age of 0 and bucket 1; only "late" is older.
    EXPECT_EQ(t.access[1].count, 10);
    EXPECT_EQ(t.access[6].count, 1);
    // The hour of the write time; the 1970 file has none.
    std::int64_t hours = 0;
    for (const std::int64_t h : t.modifyHours)
        hours += h;
    EXPECT_EQ(hours, 10);
    // Nine times written at noon and late's 23:00 make the ten hours; "old" has no stamped hour.
    EXPECT_EQ(t.modifyHours[12], 9);
    EXPECT_EQ(t.modifyHours[23], 1);
    EXPECT_EQ(byLabel(statPageRows(StatPage::Modified, run)).at("Not recorded"),
              std::make_pair(std::string("1"), std::string("1")));
}

// The readers count each folder's files apart and the run adds the folders
// up: files spread over nested folders, each type spelt in another case in
// each folder, give the figures of counting every file straight into one
// total.
TEST(StatWalk, FiguresOfFoldersCountedApartAddUpToThoseOfEveryFile)
{
    const FixedNow now;
    struct File {
        std::string path;
        FileSize size;
        std::int64_t age;
    };
    const std::string longType = ".\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // 5 characters in 9 bytes
    const std::vector<File> files = {{"a.txt", 4097, 1},
                                     {"one/b.TXT", 100000, 40},
                                     {"one/b2.txt", 1, 40},
                                     {"one/two/c.Txt", 0, 400},
                                     {"one/two/d.doc", 20000, 2},
                                     {"three/e.DOC", 3, 2000},
                                     {"three/f" + longType, 9, 10},
                                     {"one/g" + longType, 7, 10},
                                     {"one/two/h.toolong", 5, 10},
                                     {"three/noext", 65536, 100},
                                     {"three/x/y/z/.hidden", 1, 1},
                                     {"three/x/y/z/i.doc", 70000, 9000}};
    TempDir tree;
    for (const File& f : files)
        setTimes(tree.writeSized(f.path, f.size), kNow - f.age * kDay, kNow - f.age * kDay / 2);
    const StatCollector run = collect({tree.path()});

    // A second collector is fed every file straight, one by one, with the same calls for totals
    // and types, giving the figures that the folder-by-folder walk must match.
    StatCollector straight;
    LocalDays days;
    // The whole part of the fixed clock serves as today's day number for the age buckets.
    const auto today = static_cast<std::int64_t>(std::floor(Clock::now()));
    for (const File& f : files) {
        DirEntry e;
        ASSERT_TRUE(lookupEntry(tree / f.path, faAnyFile, e));
        ++straight.totals.filesProcessed;
        straight.totals.addSelectedFile(e.attr, e.size, days.of(e.accessTime), days.of(e.creationTime),
                                        days.of(e.writeTime), today, true);
        // The final false marks the file's type as not selected.
        straight.totals.lbTypes.insertType(nameExtension(e.name), e.size, false);
    }
    EXPECT_EQ(run.totals.filesProcessed, 12);
    EXPECT_EQ(run.totals.waste, straight.totals.waste);
    EXPECT_EQ(run.totals.createHours, straight.totals.createHours);
    for (const StatPage page : kStatPages) {
        // Overhang is left out because its rows also depend on the drive's cluster size.
        if (page != StatPage::Overhang) {
            EXPECT_EQ(statPageRows(page, run), statPageRows(page, straight)) << statPageCaption(page);
        }
    }
    const Rows types = statPageRows(StatPage::Types, run);
    // The .hidden and .toolong extensions are too long for a line; noext gives the empty line.
    ASSERT_EQ(types.size(), 5u); // the titles, no extension, .DOC, .TXT and the long one
    EXPECT_EQ(types[3][0], ".TXT");
    // a.txt, b.TXT, b2.txt and c.Txt merge into one .TXT line of 4 files.
    EXPECT_EQ(types[3][3], "4");
}

TEST(StatSelection, ModesListsAndTheCompletedTypeTable)
{
    TempDir dir;
    dir.writeSized("a.doc", 10);
    dir.writeSized("B.DOC", 20);
    dir.writeSized("Main.class", 30);
    dir.writeSized("notes", 40);
    // FileTypeListLine builds a list line for a pattern, in the form the selection expects.
    const std::string doc = FileTypeListLine("*.doc");
    const std::string txt = FileTypeListLine("*.txt");
    const std::string cls = FileTypeListLine("*.class");

    struct Case {
        Mode mode;
        std::vector<std::string> lines;
        std::int64_t selected;
        std::vector<std::string> typeLines; // extension, count
    };
    // Per case: the mode, the selected lines, the files selected out of 4, and the type lines as
    // extension and count pairs.
    const Case cases[] = {
        {Mode::selectAll, {doc}, 4, {"", "1", ".DOC", "2"}},
        {Mode::selectInclude, {}, 0, {}},
        {Mode::selectExclude, {}, 4, {"", "1", ".DOC", "2"}},
        // A selected type no file has still gets its line, with count 0.
        {Mode::selectInclude, {txt, doc}, 2, {".DOC", "2", ".TXT", "0"}},
        {Mode::selectExclude, {doc}, 2, {"", "1"}},
        // "*.class" selects files whose extension is too long for a line.
        {Mode::selectInclude, {cls}, 1, {}},
    };
    for (const Case& c : cases) {
        // All four files are walked in every mode; the mode only decides which files are selected.
        const StatCollector run = collect({dir.path()}, TTypeSelection(c.mode, c.lines));
        EXPECT_EQ(run.totals.filesProcessed, 4);
        EXPECT_EQ(run.totals.filesSelected, c.selected);
        std::vector<std::string> types;
        const Rows rows = statPageRows(StatPage::Types, run);
        for (size_t r = 1; r < rows.size(); ++r) {
            types.push_back(rows[r][0]);
            types.push_back(rows[r][3]);
        }
        EXPECT_EQ(types, c.typeLines) << static_cast<int>(c.mode) << " " << c.lines.size();
    }
}

TEST(StatRun, DrivesAccumulateAndASkippedDriveStillNamesItsLetter)
{
    TempDir c, d;
    c.writeSized("one", 4097);
    d.writeSized("two", 4097);
    d.writeSized("three", 1);

    StatCollector run;
    int walked = 0, ended = 0;
    std::vector<std::string> cantOpen;
    StatCollector::Hooks hooks;
    hooks.driveWalked = [&] { ++walked; };
    hooks.driveEnded = [&] { ++ended; };
    hooks.cantOpen = [&](const std::string& line) { cantOpen.push_back(line); };
    // Four drives are given: c and d are real, e has an empty path, and f points at a folder that
    // does not exist.
    run.run({{"c: [c]", c.path()}, {"d: [d]", d.path()}, {"e: [gone]", ""}, {"f: [x]", c / "missing"}}, hooks);

    EXPECT_EQ(run.totals.filesProcessed, 3);
    // 4097, 4097 and 1 all fall in size class 1.
    EXPECT_EQ(run.totals.sizes[1].count, 3);
    EXPECT_EQ(run.totals.waste, (std::array<FileSize, kClusterSizes>{})); // several drives: no waste
    EXPECT_TRUE(statPageRows(StatPage::Overhang, run).empty());
    // driveWalked fires 3 times and driveEnded for all 4 drives, while only f is reported as not
    // opened.
    EXPECT_EQ(walked, 3);
    EXPECT_EQ(ended, 4);
    EXPECT_EQ(cantOpen, std::vector<std::string>{"f: [x]"});
    // Every drive letter is named in the caption, including e, which had no path.
    EXPECT_EQ(run.captionText(), "Statistics completed for drives C: D: E: F: ");
    EXPECT_EQ(run.finishedText(), "Finished - 3 files processed");
    EXPECT_TRUE(run.statsCollected);

    // A new run starts from zero.
    run.run({{"d: [d]", d.path()}}, {});
    EXPECT_EQ(run.totals.filesProcessed, 2);
    EXPECT_EQ(run.captionText(), "Statistics completed for drives D: ");
}

TEST(StatRun, StoppingInADeepFolderEndsTheRunThere)
{
    TempDir c, d;
    std::string deep;
    // Thirty levels of nested folders, each holding a.txt and b.txt, so the walk is deep.
    for (int i = 0; i < 30; ++i) {
        deep += "level/";
        c.writeSized(deep + "a.txt", 1);
        c.writeSized(deep + "b.txt", 1);
    }
    d.writeSized("never.txt", 1);

    StatCollector run;
    StatCollector::Hooks hooks;
    // The pump is called during the walk; it requests an abort once two files have been processed.
    hooks.pump = [&] {
        if (run.totals.filesProcessed >= 2)
            run.abortRequested = true;
    };
    int walked = 0;
    hooks.driveWalked = [&] { ++walked; };
    run.selection = TTypeSelection(Mode::selectInclude, {FileTypeListLine("*.txt")});
    run.run({{"c: [c]", c.path()}, {"d: [d]", d.path()}}, hooks);

    // The deepest folder's two files, then nothing more: not even drive d.
    EXPECT_EQ(run.totals.filesProcessed, 2);
    // Only drive c reports as walked; the abort keeps d from being started.
    EXPECT_EQ(walked, 1);
    EXPECT_EQ(run.finishedText(), "Finished - 2 files processed INCOMPLETE ... ABORTED");
    EXPECT_EQ(run.captionText(), "File Statistics for drive(s) incomplete ... aborted.");
    // The status keeps the text of the drive being processed when the run stopped.
    EXPECT_EQ(run.statusText().substr(0, 32), "Processing drive c: [c] ... stan");
}

TEST(StatPages, OverhangFiguresFollowTheDrivesClusterSize)
{
    TempDir dir;
    // 1048575 bytes is one byte short of a megabyte, which is a multiple of every cluster size
    // from 4K to 64K, so each size wastes exactly 1 byte.
    dir.writeSized("f", 1048575);
    StatCollector run = collect({dir.path()});

    // The collected figures stay the same; clusterSize only decides which row is marked.
    run.clusterSize = 8192;
    const Rows rows = statPageRows(StatPage::Overhang, run);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], (StatRow{"Cluster size", "Percent wasted", "Wasted space"}));
    EXPECT_EQ(rows[1], (StatRow{"4K", "0 %", "1"}));
    // The row matching the drive's 8192-byte cluster size gains a fourth cell, the "<-" arrow.
    EXPECT_EQ(rows[2], (StatRow{"8K", "0 %", "1", "<-"}));
    EXPECT_EQ(rows[5], (StatRow{"64K", "0 %", "1"}));
    EXPECT_EQ(rows[6], StatRow{"Number of files scanned: 1"});
    // 1048575 / 1024 is 1023.999, shown as 1,023 KB; the 8K figure of 1048575 + 1 gives 1,024 KB
    // used.
    EXPECT_EQ(rows[7], (StatRow{"Total file sizes:", "1,023 KB"}));
    EXPECT_EQ(rows[8], StatRow{"Actual space used 1,024 KB"});

    run.clusterSize = 2048; // not one of the five: no arrow, no figure
    const Rows other = statPageRows(StatPage::Overhang, run);
    EXPECT_EQ(other[2].size(), 3u);
    EXPECT_EQ(other[8], StatRow{"Actual space used:"});

    run.totals.sizes[7].bytes = 1048576;
    EXPECT_EQ(overhangSizeText(run.totals), "1 MB");
    // Clearing every size class empties the page, and an empty result is what disables the tab.
    run.totals.sizes = {}; // nothing selected has bytes: the page is disabled
    EXPECT_TRUE(statPageRows(StatPage::Overhang, run).empty());
}

TEST(StatPages, MarksAndLabelsFollowTheRegionalSettings)
{
    // Trailing zeros are dropped and the value is rounded to the decimals given: 12.25 at 1
    // decimal gives 12.3, 99.999 at 2 decimals gives 100, and 1234.5 at 0 decimals gives 1,235
    // with a thousands separator.
    const std::tuple<double, int, const char*> marks[] = {
        {12.5, 1, "12.5 %"}, {12.25, 1, "12.3 %"},   {100.0 / 3, 2, "33.33 %"},
        {100, 2, "100 %"},   {99.999, 2, "100 %"},   {37.5, 0, "38 %"},
        {0.004, 2, "0 %"},   {1234.5, 0, "1,235 %"}, {14.2857, 2, "14.29 %"}};
    for (const auto& [value, decimals, text] : marks)
        EXPECT_EQ(percentMark(value, decimals), text) << value;
    // 1430.51 rounds to 1431 and is shown with a thousands separator.
    EXPECT_EQ(megabyteMark(1430.51), "1,431 MB");
    EXPECT_EQ(hourLabel(0), "12:00 AM");
    EXPECT_EQ(hourLabel(13), "1:00 PM");

    // The marks and labels read the current regional settings; the last line restores them for
    // later tests.
    RegionalSettings german = RegionalSettings::unitedStates();
    german.decimalSeparator = ",";
    german.thousandSeparator = ".";
    german.shortTimeFormat = "HH:mm";
    RegionalSettings::setCurrent(german);
    EXPECT_EQ(percentMark(33.333, 2), "33,33 %");
    EXPECT_EQ(hourLabel(13), "13:00");
    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
}

TEST(StatPages, DeletedPageTexts)
{
    // A default tally shows "n/a" in every field and no date.
    DeletionTally none;
    const DeletedPageTexts empty = deletedPageTexts(none);
    EXPECT_EQ(empty.edNdelete, "n/a");
    EXPECT_EQ(empty.edSzWaste, "n/a");
    EXPECT_EQ(empty.lblSince1, "");

    // Counts of 0 show "n/a" like a missing tally; the date prints in the US short form.
    DeletionTally some{1234, 5678901, 0, 0, dayNumber(2020, 1, 10)};
    const DeletedPageTexts page = deletedPageTexts(some);
    EXPECT_EQ(page.edNdelete, "1,234 files");
    EXPECT_EQ(page.edSzDelete, "5,678,901 bytes");
    EXPECT_EQ(page.edNWaste, "n/a");
    EXPECT_EQ(page.lblSince1, "Since 1/10/20");

    // A day beyond 31 December 9999 gives an empty label, not a broken date.
    some.delDate = dayNumber(9999, 12, 31) + 1; // no date the format can show
    EXPECT_EQ(deletedPageTexts(some).lblSince1, "");
}

TEST(StatPages, SpaceFiguresInTheirUnits)
{
    // 2,000,000,000 bytes, 500,000,000 free: MB, no "Total" pair.
    const SpaceFigures one = spaceFigures({{"c", 500000000, 2000000000}});
    ASSERT_EQ(one.bars.size(), 1u);
    EXPECT_NEAR(one.bars[0].freeMB, 476.84, 0.01);
    EXPECT_NEAR(one.bars[0].usedMB, 1430.51, 0.01);
    EXPECT_EQ(one.unit, "MB");
    EXPECT_EQ(one.total, "1,907");
    EXPECT_EQ(one.free, "477");
    EXPECT_EQ(one.used, "1,431");
    EXPECT_FALSE(one.lowFree);

    // Two drives add a "Total" pair, even when the first has no free space;
    // small drives count in KB on the labels while their bars stay in MB.
    const SpaceFigures two = spaceFigures({{"c", 0, 4194304}, {"d", 1048576, 5242880}});
    ASSERT_EQ(two.bars.size(), 3u);
    EXPECT_EQ(two.bars[2].label, "Total");
    EXPECT_DOUBLE_EQ(two.bars[2].freeMB, 1);
    EXPECT_DOUBLE_EQ(two.bars[2].usedMB, 8);
    EXPECT_EQ(two.unit, "KB");
    EXPECT_EQ(two.total, "9,216");
    EXPECT_EQ(two.free, "1,024");

    // 5.4 MB free on a 2e9-byte drive counts as low, and 5.6 MB does not.
    EXPECT_TRUE(spaceFigures({{"c", 5.4 * 1048576, 2e9}}).lowFree);
    EXPECT_FALSE(spaceFigures({{"c", 5.6 * 1048576, 2e9}}).lowFree);
    // With no drives, the total label is "0".
    EXPECT_EQ(spaceFigures({}).total, "0");
}
