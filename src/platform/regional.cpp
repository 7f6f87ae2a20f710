/*
 * Keeps one process-wide set of regional settings and formats or parses dates with it. current()
 * builds the set from the system locale on first use unless setCurrent() has installed one, and
 * every setCurrent() bumps the counter that generation() reports. formatDateTime() walks a
 * Qt-style format in runs of one letter, writing numbers through appendNumber() and names from the
 * locale and the stored AM/PM texts. parseShortDate() reads the numbers of a typed date in the
 * order the short date format names them.
 */
#include "regional.h"

#include "clock.h"

#include <array>
#include <atomic>
#include <optional>

namespace {

std::optional<RegionalSettings>& installed()
{
    // Empty until current() fills it from the system locale or setCurrent() replaces it.
    static std::optional<RegionalSettings> settings;
    return settings;
}

// Raised by each setCurrent(), so a caller that saved an earlier generation() can tell the
// settings changed.
std::atomic<unsigned> settingsGeneration{0};

std::string trimmed(std::string s)
{
    // Drops trailing blanks and commas and leading blanks. For example, "HH:mm:ss t" with its t
    // removed leaves "HH:mm:ss ", which trims to "HH:mm:ss".
    while (!s.empty() && (s.back() == ' ' || s.back() == ','))
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    return s;
}

// The long time format without its time-zone part ("t", "tt" ...).
std::string withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // The quote character itself is kept, and a t between quotes is literal text, not the
        // zone.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return trimmed(out.toStdString());
}

void appendNumber(std::string& out, int value, int width)
{
    char buf[16];
    int n = 0;
    // A negative value is written as 0.
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    // Digits are gathered lowest first, then zero-padded to width and emitted in reverse, so 7
    // with width 2 gives "07".
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 15);
    while (n < width)
        buf[n++] = '0';
    while (n > 0)
        out += buf[--n];
}

} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale& loc)
{
    RegionalSettings s;
    s.locale = loc;
    s.thousandSeparator = loc.groupSeparator().toStdString();
    s.decimalSeparator = loc.decimalPoint().toStdString();
    s.shortDateFormat = loc.dateFormat(QLocale::ShortFormat).toStdString();
    s.timeFormat = withoutTimeZone(loc.timeFormat(QLocale::LongFormat));
    s.shortTimeFormat = withoutTimeZone(loc.timeFormat(QLocale::ShortFormat));
    s.amText = loc.amText().toStdString();
    s.pmText = loc.pmText().toStdString();
    return s;
}

RegionalSettings RegionalSettings::unitedStates()
{
    return RegionalSettings{};
}

const RegionalSettings& RegionalSettings::current()
{
    auto& s = installed();
    // Built on the first call only; later calls return the same object.
    if (!s)
        s = fromLocale(QLocale::system());
    return *s;
}

void RegionalSettings::setCurrent(const RegionalSettings& settings)
{
    installed() = settings;
    ++settingsGeneration;
}

unsigned RegionalSettings::generation()
{
    return settingsGeneration.load(std::memory_order_relaxed);
}

std::string RegionalSettings::formatShortDate(DateTime value) const
{
    return formatDateTime(decodeDateTime(value), shortDateFormat);
}

std::string RegionalSettings::formatTime(DateTime value) const
{
    return formatDateTime(decodeDateTime(value), timeFormat);
}

std::string RegionalSettings::formatDateTime(const DateParts& p, std::string_view f) const
{
    bool twelveHour = false;
    // An AM/PM letter anywhere in the format switches 'h' to a 12-hour clock, while 'H' always
    // stays 24-hour.
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] == 'A' || f[i] == 'a')
            twelveHour = true;

    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        size_t n = 1;
        // n is the length of the run of one letter, which selects the token: "d", "dd", "ddd",
        // "dddd" and so on.
        while (i + n < f.size() && f[i + n] == c)
            ++n;
        switch (c) {
        case 'd':
            if (n <= 2)
                appendNumber(out, p.day, static_cast<int>(n));
            else {
                const int dow = dayOfWeek(encodeDateTime(p));
                // dayOfWeek counts Sunday as 1, so 1 maps to Qt's 7 and 2 (Monday) maps to 1.
                const int qtDow = dow == 1 ? 7 : dow - 1; // Qt: Monday = 1
                out += locale.dayName(qtDow, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat).toStdString();
            }
            break;
        case 'M':
            if (n <= 2)
                appendNumber(out, p.month, static_cast<int>(n));
            else
                out += locale.monthName(p.month, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat).toStdString();
            break;
        case 'y':
            if (n >= 4)
                appendNumber(out, p.year, 4);
            else {
                // Fewer than four y give the last two digits: 2024 becomes "24".
                appendNumber(out, p.year % 100, 2);
                n = 2;
            }
            break;
        case 'h':
        case 'H': {
            int h = p.hour;
            if (c == 'h' && twelveHour) {
                // Hour 0 shows as 12 and hour 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendNumber(out, h, n >= 2 ? 2 : 1);
            break;
        }
        case 'm':
            appendNumber(out, p.minute, n >= 2 ? 2 : 1);
            break;
        case 's':
            appendNumber(out, p.second, n >= 2 ? 2 : 1);
            break;
        case 'z':
            // "zzz" pads to three digits (5 ms gives "005"), while a shorter run writes the bare
            // number.
            appendNumber(out, p.msec, n >= 3 ? 3 : 1);
            break;
        case 'A':
        case 'a': {
            // "AP" / "ap" count as one token.
            size_t len = 1;
            // "AP" is consumed as one token. With hour 14 it writes pmText, and the lowercase form
            // lowers only ASCII letters.
            if (i + 1 < f.size() && (f[i + 1] == 'P' || f[i + 1] == 'p'))
                len = 2;
            std::string text = p.hour < 12 ? amText : pmText;
            if (c == 'a')
                for (auto& ch : text)
                    if (ch >= 'A' && ch <= 'Z')
                        ch = static_cast<char>(ch - 'A' + 'a');
            out += text;
            n = len;
            break;
        }
        case '\'': {
            // An unterminated quote runs to the end of the format, and "''" writes one quote.
            // Setting n past the closing quote skips it.
            size_t end = f.find('\'', i + 1);
            if (end == std::string_view::npos)
                end = f.size();
            if (end == i + 1)
                out += '\'';
            else
                out.append(f.substr(i + 1, end - i - 1));
            n = end - i + 1;
            break;
        }
        default:
            // Any other character is copied as-is for its whole run.
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}

bool RegionalSettings::parseShortDate(std::string_view text, DateTime& out) const
{
    // The order of day, month and year as the short date format writes them.
    std::array<char, 3> order{};
    int fields = 0;
    // Takes the first d, M and y in the format. If one of them is missing, the order falls back to
    // month, day, year.
    for (char c : shortDateFormat)
        if ((c == 'd' || c == 'M' || c == 'y') && fields < 3) {
            bool seen = false;
            for (int k = 0; k < fields; ++k)
                seen = seen || order[static_cast<size_t>(k)] == c;
            if (!seen)
                order[static_cast<size_t>(fields++)] = c;
        }
    if (fields != 3)
        order = {'M', 'd', 'y'};

    std::array<long, 3> numbers{};
    std::array<int, 3> digits{};
    int count = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // A fourth number makes the text invalid.
        if (count == 3)
            return false;
        long v = 0;
        int nd = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Only the first nine digits count toward the value, but nd counts all of them, so
            // "0024" has four digits and is kept as year 24.
            if (nd < 9)
                v = v * 10 + (text[i] - '0');
            ++nd;
            ++i;
        }
        numbers[static_cast<size_t>(count)] = v;
        digits[static_cast<size_t>(count)] = nd;
        ++count;
        // One separator (any run of non-digits that are not trailing blanks).
        size_t sep = i;
        while (i < text.size() && (text[i] < '0' || text[i] > '9'))
            ++i;
        // Non-digits after the last number are allowed only if they are blanks.
        if (i == text.size()) {
            for (size_t k = sep; k < i; ++k)
                if (text[k] != ' ')
                    return false;
        } else if (i == sep)
            return false;
    }
    // A single number is not a date. With two numbers, the year is skipped in the order and taken
    // from the clock.
    if (count < 2)
        return false;

    long day = 0, month = 0, year = 0;
    bool haveYear = false;
    int yearDigits = 0;
    int k = 0;
    for (char c : order) {
        if (c == 'y' && count == 2)
            continue;
        const long v = numbers[static_cast<size_t>(k)];
        if (c == 'd')
            day = v;
        else if (c == 'M')
            month = v;
        else {
            year = v;
            haveYear = true;
            yearDigits = digits[static_cast<size_t>(k)];
        }
        ++k;
    }
    if (!haveYear)
        year = decodeDateTime(Clock::now()).year;
    else if (yearDigits <= 2)
        year = year < 80 ? 2000 + year : 1900 + year;
    if (!isValidDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)))
        return false;
    // out is written only once the date is valid. On any failure it keeps its old value.
    out = static_cast<double>(dayNumber(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)));
    return true;
}
