/*
 * Small string routines shared by the tools: path joining, strict integer parsing, regional
 * thousands formatting, blank tests, TAB-field extraction and relative date wording. All
 * control-character cleaning goes through AppendCell from the header, so ControlsAsQuestionMarks
 * and OneLineText give identical text. FormatThousands reads the current regional separator on
 * each call, and RelativeDateText reads the clock on each call, so both depend on state beyond
 * their arguments.
 */
#include "texthelpers.h"

#include "platform/clock.h"
#include "platform/regional.h"

#include <climits>
#include <cmath>
#include <cstdlib>

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string out;
    out.reserve(folder.size() + name.size() + 1);
    out.append(folder);
    // An empty folder still gets the delimiter, so the result then starts with it; a folder
    // already ending in it gets no second one.
    if (out.empty() || out.back() != kPathDelim)
        out += kPathDelim;
    out.append(name);
    return out;
}

std::string ControlsAsQuestionMarks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendCell(out, text);
    return out;
}

int StrToIntOrZero(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return 0;
    // Accumulate the magnitude in 64 bits and stop as soon as it cannot fit.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > limit)
            return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string FormatThousands(std::int64_t value)
{
    // Called for every size of every listed file: the text is laid out right
    // to left in one string of the exact length, without going through Qt.
    const std::string& sep = RegionalSettings::current().thousandSeparator;
    // Taking the magnitude as -(value + 1) + 1 in unsigned arithmetic keeps INT64_MIN from
    // overflowing when negated.
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1u : static_cast<std::uint64_t>(value);
    size_t digits = 1;
    for (std::uint64_t v = magnitude / 10; v != 0; v /= 10)
        ++digits;
    // With a one-byte separator, 1234567 has 7 digits and 2 separators, so the length is 9; a
    // negative value adds one byte for the sign.
    const size_t length = digits + (digits - 1) / 3 * sep.size() + (value < 0 ? 1 : 0);
    // Filled with '-' so that the one byte the loop never writes, the first, is already the minus
    // sign of a negative value.
    std::string out(length, '-');
    size_t pos = length;
    std::uint64_t v = magnitude;
    for (size_t k = 0; k < digits; ++k) {
        // Before the fourth, seventh, ... digit from the right a whole separator is written, so a
        // separator of any byte length fits.
        if (k > 0 && k % 3 == 0) {
            pos -= sep.size();
            sep.copy(out.data() + pos, sep.size());
        }
        out[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return out;
}

bool IsBlank(std::string_view text)
{
    for (char c : text)
        if (c != 8 && c != 10 && c != 13 && c != ' ')
            return false;
    return true;
}

std::string TabField(std::string_view line, int n)
{
    if (n < 1)
        return {};
    size_t start = 0;
    for (int k = 1; k < n; ++k) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            return {};
        start = tab + 1;
    }
    size_t end = line.find('\t', start);
    if (end == std::string_view::npos)
        end = line.size();
    // Blanks and control characters (everything up to the space) are trimmed.
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (start < end && isTrimmed(line[start]))
        ++start;
    while (end > start && isTrimmed(line[end - 1]))
        --end;
    return std::string(line.substr(start, end - start));
}

namespace {

std::string plural(std::int64_t count, const char* unit)
{
    // Any count above 1 takes "s"; RelativeDateText never passes a count below 1.
    return std::to_string(count) + " " + unit + (count > 1 ? "s" : "");
}

} // namespace

std::string RelativeDateText(DateTime value)
{
    const DateTime now = Clock::now();
    const auto today = static_cast<std::int64_t>(std::trunc(now));
    const auto day = static_cast<std::int64_t>(std::trunc(value));
    const std::int64_t d = std::llabs(today - day);
    const bool future = day > today;

    if (d == 0)
        return "Today";
    if (d == 1)
        return future ? "Tomorrow" : "Yesterday";

    const DateParts nowParts = decodeDateTime(now);
    const DateParts dateParts = decodeDateTime(value);
    // Months are counted by calendar month only: now in month 3 of year Y and the date in month 11
    // of year Y-3 give 28, so y is 3 and the text is "2 years 4 months ago".
    const std::int64_t m =
        std::llabs((nowParts.year * 12LL + nowParts.month) - (dateParts.year * 12LL + dateParts.month));
    const std::int64_t y = std::llabs(static_cast<std::int64_t>(nowParts.year) - dateParts.year);
    const std::int64_t years = m / 12;
    const std::int64_t rest = m % 12;

    if (!future) {
        const std::int64_t w = (d + dayOfWeek(value) - 1) / 7;
        if (w == 0)
            return "This week";
        if (w == 1)
            return "Last week";
        if (m < 3)
            return std::to_string(w) + " weeks ago";
        if (y <= 2)
            return plural(m, "month") + " ago";
        std::string text = std::to_string(years) + " years ";
        if (rest > 0)
            text += plural(rest, "month") + " ";
        return text + "ago";
    }

    const int todayOfWeek = dayOfWeek(now);
    const std::int64_t w = (d + todayOfWeek - 1) / 7;
    if (7 - todayOfWeek >= d)
        return "This week";
    if (w < 2)
        return "Next week";
    if (m < 3)
        return std::to_string(w) + " weeks";
    if (y <= 2)
        return plural(m, "month");
    std::string text = std::to_string(years) + " years";
    if (rest > 0)
        text += " " + plural(rest, "month");
    return text;
}

std::string OneLineText(std::string_view text)
{
    return ControlsAsQuestionMarks(text);
}
