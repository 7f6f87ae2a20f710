#include "core/localclock.h"
#include "core/stamps.h"
#include "platform/regional.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

PackedStamp pack(int year, int month, int day, int hour, int minute, int secondsField)
{
    return static_cast<PackedStamp>(year - 1980) << 25 | static_cast<PackedStamp>(month) << 21 |
           static_cast<PackedStamp>(day) << 16 | static_cast<PackedStamp>(hour) << 11 |
           static_cast<PackedStamp>(minute) << 5 | static_cast<PackedStamp>(secondsField);
}

// Runs each test in a chosen time zone and puts the zone and the United
// States settings back afterwards.
class Stamps : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            savedZone_ = tz;
        useZone("UTC");
    }
    void TearDown() override
    {
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    }
    static void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> savedZone_;
};

} // namespace

TEST_F(Stamps, UnixTimesPackInLocalTimeWithinTheDosYears)
{
    struct Case {
        UnixTime t;
        PackedStamp stamp;
    };
    const Case cases[] = {
        {946684800, pack(2000, 1, 1, 0, 0, 0)},       // 2000-01-01 00:00:00
        {946684801, pack(2000, 1, 1, 0, 0, 0)},       // odd seconds round down
        {951827003, pack(2000, 2, 29, 12, 23, 11)},   // 2000-02-29 12:23:23
        {315532800, pack(1980, 1, 1, 0, 0, 0)},       // the first stamp
        {315532799, 0},                               // 1979-12-31 23:59:59
        {4354819198, pack(2107, 12, 31, 23, 59, 29)}, // 2107-12-31 23:59:58
        {4354819200, 0},                              // 2108-01-01
        {0, 0},                                       // 1970
        {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stampFromUnix(c.t), c.stamp) << c.t;

    // Five hours behind UTC the first minute of 2000 is still 1999.
    useZone("EST5");
    EXPECT_EQ(stampFromUnix(946684800), pack(1999, 12, 31, 19, 0, 0));
}

// A clock counts on from the start of each UTC day, and its stamps agree
// with those of the time zone rules wherever the local clock jumps: summer
// time by an hour and by half an hour, zones a half hour off the hour, the
// ends of the stamps' years, times before 1970, a leap second; and times too
// far off for day arithmetic.
TEST_F(Stamps, AClockStampsAsTheTimeZoneRulesDo)
{
    std::vector<const char*> zones = {"UTC",
                                      "CET-1CEST,M3.5.0,M10.5.0/3",
                                      "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                                      "NST3:30NDT,M3.2.0,M11.1.0",
                                      "<-0930>9:30",
                                      "Europe/Berlin"};
    if (access("/usr/share/zoneinfo/right/UTC", R_OK) == 0)
        zones.push_back("right/UTC");
    constexpr std::int64_t kDay = 86400;
    // UTC midnights near each jump: 1980 and 2108 begin, 1 January 1970, the
    // changes of 2021 in the zones above, the leap second that ended 2016.
    const std::int64_t anchors[] = {315532800,  4354819200, 0,          1616889600, 1617494400,
                                    1633219200, 1635638400, 1615680000, 1636243200, 1483228800};
    for (const char* zone : zones) {
        useZone(zone);
        LocalClock clock;
        for (const std::int64_t anchor : anchors)
            for (std::int64_t t = anchor - 3 * kDay; t <= anchor + 3 * kDay; t += 599)
                ASSERT_EQ(clock.stamp(t), stampFromUnix(t)) << zone << " " << t;
        EXPECT_EQ(clock.stamp(kNoTime), 0u);
        EXPECT_EQ(clock.stamp(std::int64_t{1} << 50), 0u);
        EXPECT_EQ(clock.stamp(-(std::int64_t{1} << 50)), 0u);
    }
}

TEST_F(Stamps, EntryTimesGiveTheirStampsAndUnrecordedTimesNone)
{
    DirEntry entry;
    entry.writeTime = 946684800;
    entry.accessTime = 951827003;
    EXPECT_EQ(WriteStamp(entry), pack(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(AccessStamp(entry), pack(2000, 2, 29, 12, 23, 11));
    EXPECT_EQ(CreationStamp(entry), 0u); // kNoTime: no birth time recorded
    entry.creationTime = 100;
    EXPECT_EQ(CreationStamp(entry), 0u);
}

TEST_F(Stamps, StampsDecodeOrFallBackToTheFirstOf1980)
{
    EXPECT_EQ(StampToDateTime(pack(2003, 1, 2, 13, 2, 2)), encodeDateTime({2003, 1, 2, 13, 2, 4, 0}));
    EXPECT_EQ(StampToDateTime(pack(2107, 12, 31, 23, 59, 29)), encodeDateTime({2107, 12, 31, 23, 59, 58, 0}));
    const PackedStamp bad[] = {
        0,
        pack(2003, 0, 2, 13, 2, 2),  // month 0
        pack(2003, 13, 2, 13, 2, 2), // month 13
        pack(2003, 1, 0, 13, 2, 2),  // day 0
        pack(2003, 2, 29, 13, 2, 2), // not a leap year
        pack(2003, 4, 31, 13, 2, 2), // April has 30 days
        pack(2003, 1, 2, 24, 2, 2),  // hour 24
        pack(2003, 1, 2, 13, 60, 2), // minute 60
        pack(2003, 1, 2, 13, 2, 30), // 60 seconds
        pack(2003, 1, 2, 13, 2, 31),
    };
    for (PackedStamp s : bad)
        EXPECT_EQ(StampToDateTime(s), 29221.0) << std::hex << s;
}

TEST_F(Stamps, TextsFollowTheDecodedStamp)
{
    struct Case {
        PackedStamp stamp;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {0, "", ""},
        {pack(2003, 1, 2, 13, 2, 2), "1/2/03", "1:02:04 PM"},
        {pack(1999, 12, 31, 0, 0, 0), "12/31/99", "12:00:00 AM"},
        {pack(2107, 12, 31, 23, 59, 29), "12/31/07", "11:59:58 PM"},
        // A stamp that does not decode shows 1 January 1980 and noon, even
        // when only one of its halves is wrong.
        {pack(2003, 13, 2, 13, 2, 2), "1/1/80", "12:00:00 PM"},
        {pack(2003, 1, 2, 13, 2, 30), "1/1/80", "12:00:00 PM"},
        {0x0000FFFF, "1/1/80", "12:00:00 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StampDateText(c.stamp), c.date) << std::hex << c.stamp;
        EXPECT_EQ(StampTimeText(c.stamp), c.time) << std::hex << c.stamp;
    }
}

TEST_F(Stamps, TextsFollowARegionalSettingsChange)
{
    const PackedStamp s = pack(2003, 1, 2, 13, 2, 2);
    EXPECT_EQ(StampDateText(s), "1/2/03");
    EXPECT_EQ(StampTimeText(s), "1:02:04 PM");

    RegionalSettings german = RegionalSettings::unitedStates();
    german.shortDateFormat = "dd.MM.yyyy";
    german.timeFormat = "HH:mm:ss";
    RegionalSettings::setCurrent(german);
    EXPECT_EQ(StampDateText(s), "02.01.2003");
    EXPECT_EQ(StampTimeText(s), "13:02:04");
    EXPECT_EQ(StampTimeText(0x0000FFFF), "12:00:00");

    RegionalSettings::setCurrent(RegionalSettings::unitedStates());
    EXPECT_EQ(StampDateText(s), "1/2/03");
    EXPECT_EQ(StampTimeText(s), "1:02:04 PM");
}

TEST_F(Stamps, RememberedTextsMatchFreshFormatting)
{
    // Random stamps, many of them invalid, many sharing a half, under two
    // settings: the texts must be what formatting the decoded value gives.
    RegionalSettings other = RegionalSettings::unitedStates();
    other.shortDateFormat = "yyyy-MM-dd";
    other.timeFormat = "H:mm:ss";
    std::mt19937 rng(7);
    for (const RegionalSettings& settings : {RegionalSettings::unitedStates(), other}) {
        RegionalSettings::setCurrent(settings);
        for (int k = 0; k < 5000; ++k) {
            PackedStamp s = static_cast<PackedStamp>(rng());
            if (k % 2 == 0)
                s = (s & 0xFFFF) | pack(1980 + static_cast<int>(rng() % 128), 1 + static_cast<int>(rng() % 12),
                                        1 + static_cast<int>(rng() % 28), 0, 0, 0);
            if (k % 3 == 0)
                s = (s & 0xFFFF0000u) | (s & 0x7FF); // hours 0, valid when minutes are
            if (s == 0)
                continue;
            const DateTime value = StampToDateTime(s);
            const bool decodes = value != 29221.0 || s == pack(1980, 1, 1, 0, 0, 0);
            EXPECT_EQ(StampDateText(s), settings.formatShortDate(value)) << std::hex << s;
            const DateTime timeShown = decodes ? value : 29221.5;
            EXPECT_EQ(StampTimeText(s), settings.formatTime(timeShown)) << std::hex << s;
        }
    }
}
