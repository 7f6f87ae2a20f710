/*
 * Checks the text helpers one behaviour at a time: joining paths, strict parsing of 32-bit
 * integers, digit grouping with the current regional separator, the blank test, tab-separated
 * fields and wording a date by its distance from now. Grouping and relative dates read
 * process-wide state, the current RegionalSettings and the Clock, so the tests change that state
 * and the fixture puts it back. Each test builds a table of cases and checks every row, naming the
 * failing input in the message.
 */
#include "core/texthelpers.h"
#include "platform/clock.h"
#include "platform/regional.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Restores United States settings and the real clock after each test.
class TextHelpers : public ::testing::Test {
protected:
    // Both the current regional settings and a fixed clock outlive the test that sets them, so
    // without this reset a later test would format with another separator or read a frozen now.
    void TearDown() override
    {
        RegionalSettings::setCurrent(RegionalSettings::unitedStates());
        Clock::setFixed(std::nullopt);
    }
};

// Noon by default keeps a date well inside its day; the hour argument lets cases test the first
// and last hours of a day.
DateTime at(int year, int month, int day, int hour = 12)
{
    return encodeDateTime({year, month, day, hour, 0, 0, 0});
}

} // namespace

TEST_F(TextHelpers, JoinPathPutsExactlyOneSeparator)
{
    struct Case {
        std::string folder, name, joined;
    };
    // A trailing separator on the folder is not doubled, an empty folder still gives a leading
    // separator, and bytes that are not valid UTF-8 pass through unchanged.
    const Case cases[] = {
        {"/", "a.txt", "/a.txt"},
        {"/usr/share", "a.txt", "/usr/share/a.txt"},
        {"/usr/share/", "a.txt", "/usr/share/a.txt"},
        {"/srv/\xff\xfe", "n\xe9.txt", "/srv/\xff\xfe/n\xe9.txt"},
        {"", "a", "/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST_F(TextHelpers, StrToIntOrZeroReadsOnlyWholeThirtyTwoBitIntegers)
{
    struct Case {
        const char* text;
        int value;
    };
    // Both ends of the int range are accepted, while one past either end, a sign alone, any space,
    // a fraction, grouping or hex gives 0. A caller therefore cannot tell the text "0" from text
    // that failed to parse.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-45", -45},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999", 0},
        {"99999999999999999999999999", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {" 5", 0},
        {"5 ", 0},
        {"\t", 0},
        {"1a", 0},
        {"12.5", 0},
        {"1,000", 0},
        {"0x10", 0},
        {"--5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntOrZero(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(TextHelpers, FormatThousandsGroupsWithTheRegionalSeparator)
{
    struct Case {
        std::int64_t value;
        const char* us;
        const char* narrowSpace; // a separator of three bytes in UTF-8
    };
    // INT64_MIN is included because its magnitude does not fit in std::int64_t, so its digits must
    // still group correctly.
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1\u202f000"},
        {-999, "-999", "-999"},
        {-1500, "-1,500", "-1\u202f500"},
        {1234567, "1,234,567", "1\u202f234\u202f567"},
        {2147483648LL, "2,147,483,648", "2\u202f147\u202f483\u202f648"},
        {INT64_MAX, "9,223,372,036,854,775,807", "9\u202f223\u202f372\u202f036\u202f854\u202f775\u202f807"},
        {INT64_MIN, "-9,223,372,036,854,775,808", "-9\u202f223\u202f372\u202f036\u202f854\u202f775\u202f808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.us) << c.value;

    RegionalSettings settings = RegionalSettings::unitedStates();
    // The separator is a whole string of three bytes, so 1000 must become "1", those three bytes,
    // then "000".
    settings.thousandSeparator = "\u202f";
    RegionalSettings::setCurrent(settings);
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.narrowSpace) << c.value;

    // An empty separator leaves the digits ungrouped but keeps the sign.
    settings.thousandSeparator = "";
    RegionalSettings::setCurrent(settings);
    EXPECT_EQ(FormatThousands(-1234567), "-1234567");
}

TEST_F(TextHelpers, IsBlankAcceptsOnlyBackspaceLineBreaksAndSpaces)
{
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" "));
    // Backspace, CR, LF and space count as blank; a tab, a NUL byte and the byte 0xA0 do not.
    EXPECT_TRUE(IsBlank("\b\n\r \r\n"));
    EXPECT_FALSE(IsBlank("\t"));
    EXPECT_FALSE(IsBlank("\t\t\t"));
    EXPECT_FALSE(IsBlank(" a "));
    EXPECT_FALSE(IsBlank(std::string_view("\0", 1)));
    EXPECT_FALSE(IsBlank("\xa0"));
}

TEST_F(TextHelpers, TabFieldCountsFromOneAndTrims)
{
    struct Case {
        std::string line;
        int n;
        std::string field;
    };
    // A field of 100000 characters checks that extraction does not cut long fields short.
    const std::string longField(100000, 'x');
    // Fields count from 1; 0, negative counts and counts past the last field all give "". Trimming
    // removes spaces and control bytes at both ends (0x01, 0x1F, CR, LF) but keeps the double
    // space inside "inner  field". Three tabs make four empty fields, so field 5 is out of range.
    const Case cases[] = {
        {"a\tb\tc", 1, "a"},
        {"a\tb\tc", 2, "b"},
        {"a\tb\tc", 3, "c"},
        {"a\tb\tc", 4, ""},
        {"a\tb\tc", 0, ""},
        {"a\tb\tc", -1, ""},
        {"whole line", 1, "whole line"},
        {"whole line", 2, ""},
        {"", 1, ""},
        {"", 2, ""},
        {"\t\t\t", 1, ""},
        {"\t\t\t", 3, ""},
        {"\t\t\t", 4, ""},
        {"\t\t\t", 5, ""},
        {"  padded \t \x01\x1f inner  field\r\n\t", 1, "padded"},
        {"  padded \t \x01\x1f inner  field\r\n\t", 2, "inner  field"},
        {"a\t\xff\xfe name\xe9 \tc", 2, "\xff\xfe name\xe9"},
        {"head\t" + longField + "\ttail", 2, longField},
        {"head\t" + longField + "\ttail", 3, "tail"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TabField(c.line, c.n), c.field) << "field " << c.n << " of \"" << c.line.substr(0, 40) << '"';
}

TEST_F(TextHelpers, RelativeDateTextNamesTheDistanceFromNow)
{
    struct Case {
        DateTime now;
        DateTime date;
        const char* text;
    };
    // Wednesday 15 May 2024 at noon, and a December "now" for the cases that
    // need 35 months within two calendar years.
    const DateTime wed = at(2024, 5, 15);
    // From December 2024, 31 January 2022 is (2024·12+12) − (2022·12+1) = 35 months back while
    // only two calendar years apart.
    const DateTime dec = at(2024, 12, 10);
    // A value of 4 for Wednesday numbers the days from Sunday as 1; the week-boundary cases below
    // only hold if 15 May 2024 is a Wednesday.
    ASSERT_EQ(dayOfWeek(wed), 4);
    // Sunday 12 May is this week and Saturday 11 May is last week. Where the years differ by three
    // or more, the text gives years and months: 1 December 2021 seen from 10 January 2024 is only
    // 25 months, yet it reads "2 years 1 month ago". From December 2024, 31 January 2022 is two
    // years apart and stays "35 months ago".
    const Case cases[] = {
        {wed, at(2024, 5, 15, 0), "Today"},
        {wed, at(2024, 5, 15, 23), "Today"},
        {wed, at(2024, 5, 14), "Yesterday"},
        {wed, at(2024, 5, 16), "Tomorrow"},
        // Past: weeks run Sunday to Saturday.
        {wed, at(2024, 5, 13), "This week"},
        {wed, at(2024, 5, 12), "This week"},
        {wed, at(2024, 5, 11), "Last week"},
        {wed, at(2024, 5, 5), "Last week"},
        {wed, at(2024, 5, 4), "2 weeks ago"},
        {wed, at(2024, 4, 29), "2 weeks ago"},
        {wed, at(2024, 3, 20), "8 weeks ago"},
        {wed, at(2024, 2, 29), "3 months ago"},
        {wed, at(2022, 1, 1), "28 months ago"},
        {dec, at(2022, 1, 31), "35 months ago"},
        {wed, at(2021, 5, 20), "3 years ago"},
        {wed, at(2021, 4, 1), "3 years 1 month ago"},
        {wed, at(2021, 2, 1), "3 years 3 months ago"},
        {at(2024, 1, 10), at(2021, 12, 1), "2 years 1 month ago"},
        {wed, at(2019, 12, 1), "4 years 5 months ago"},
        // Future.
        {wed, at(2024, 5, 17), "This week"},
        {wed, at(2024, 5, 18), "This week"},
        {wed, at(2024, 5, 19), "Next week"},
        {wed, at(2024, 5, 25), "Next week"},
        {wed, at(2024, 5, 26), "2 weeks"},
        {wed, at(2024, 6, 20), "5 weeks"},
        {wed, at(2024, 8, 1), "3 months"},
        {dec, at(2026, 11, 1), "23 months"},
        {wed, at(2027, 5, 1), "3 years"},
        {wed, at(2027, 6, 1), "3 years 1 month"},
        {wed, at(2027, 7, 1), "3 years 2 months"},
    };
    for (const auto& c : cases) {
        // RelativeDateText measures from the Clock's now, so each case freezes it; the fixture
        // lifts the freeze afterwards.
        Clock::setFixed(c.now);
        // Decoded only so a failure message shows the date in a readable form.
        const DateParts d = decodeDateTime(c.date);
        EXPECT_EQ(RelativeDateText(c.date), c.text) << d.year << '-' << d.month << '-' << d.day;
    }
}
