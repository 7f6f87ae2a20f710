/*
 * Turns the raw bytes, stamps, times and regional cell texts of a scan into JSON values for a
 * command's rows. utf8Length checks one UTF-8 sequence, and isUtf8 walks a whole text with it.
 * putName uses both: a valid name goes in as it stands, and any other name is rebuilt sequence by
 * sequence with a flag set. The date helpers format through isoOf and give null for "no time".
 * numberOrText and isoDateOfText read cells by the current RegionalSettings, and fieldName turns
 * column titles into camel-case keys.
 */
#include "clijson.h"

#include "core/gridmodel.h"
#include "platform/regional.h"

#include <QDate>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the start of text, 0 when
// its first byte starts none (overlong forms, surrogates and values past
// U+10FFFF are invalid).
size_t utf8Length(std::string_view text)
{
    // Callers pass a non-empty text, since byte(0) is read before any size check.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    size_t length = 0;
    // low and high bound only the second byte; by default that is the continuation range 0x80 to
    // 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // A0 as the lowest second byte after E0 rules out three-byte forms of values below U+0800,
        // and 9F as the highest after ED keeps out U+D800 to U+DFFF.
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        // After F0 the second byte must be 90 or above, which rules out overlong four-byte forms;
        // after F4 it may be at most 8F, which keeps the value at U+10FFFF or below.
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off at the end reads no byte past it: a lone
    // "\xC3" has size 1 < 2 and gives 0.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

bool isUtf8(std::string_view text)
{
    // i moves by each sequence's length, so a valid text ends exactly at its size; an empty text
    // counts as UTF-8.
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8Length(text.substr(i));
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonValue isoOf(const char* format, int a, int b, int c)
{
    // 16 bytes hold "YYYY-MM-DD" and its terminator; a field with more digits is cut short by
    // snprintf.
    char text[16];
    std::snprintf(text, sizeof text, format, a, b, c);
    return QString::fromLatin1(text);
}

} // namespace

void putName(QJsonObject& row, const QString& key, std::string_view bytes, const QString& flag)
{
    if (isUtf8(bytes)) {
        row.insert(key, fromUtf8(bytes));
        return;
    }
    std::string escaped;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = utf8Length(bytes.substr(i));
        // A backslash is escaped too, so a name that contains "\x41" cannot be read back as an
        // escape: bytes 'a', 0xFF, '\' become "a\xFF\x5C".
        if (n == 0 || bytes[i] == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[i]));
            escaped += hex;
            ++i;
        } else {
            escaped.append(bytes.substr(i, n));
            i += n;
        }
    }
    // The flag is inserted only on this path, so a valid name's row has no such key.
    row.insert(key, fromUtf8(escaped));
    row.insert(flag, true);
}

QJsonValue jsonText(std::string_view text)
{
    return fromUtf8(text);
}

QJsonValue isoDate(PackedStamp stamp)
{
    if (stamp == 0)
        return QJsonValue::Null;
    const DateParts p = decodeDateTime(StampToDateTime(stamp));
    return isoOf("%04d-%02d-%02d", p.year, p.month, p.day);
}

QJsonValue isoTime(PackedStamp stamp)
{
    if (stamp == 0)
        return QJsonValue::Null;
    const DateParts p = decodeDateTime(StampToDateTime(stamp));
    return isoOf("%02d:%02d:%02d", p.hour, p.minute, p.second);
}

QJsonValue isoDateTime(UnixTime time)
{
    if (time == kNoTime)
        return QJsonValue::Null;
    const DateParts p = localPartsFromUnix(time);
    const QJsonValue date = isoOf("%04d-%02d-%02d", p.year, p.month, p.day);
    return date.toString() + QLatin1Char('T') + isoOf("%02d:%02d:%02d", p.hour, p.minute, p.second).toString();
}

QJsonValue isoDateOfText(std::string_view text)
{
    if (text.empty())
        return QJsonValue::Null;
    const RegionalSettings& regional = RegionalSettings::current();
    DateTime value = 0;
    // The regional short date is tried first, and the locale's reading only when that fails.
    if (regional.parseShortDate(text, value)) {
        const DateParts p = decodeDateTime(value);
        return isoOf("%04d-%02d-%02d", p.year, p.month, p.day);
    }
    // A format with month names ("d MMM yyyy"): read by the locale that
    // wrote it. A two-digit year is a stamp's, so 1980 to 2079.
    QDate date = regional.locale.toDate(fromUtf8(text), QString::fromStdString(regional.shortDateFormat));
    // A cell that neither reading accepts is written as text, not as null.
    if (!date.isValid())
        return jsonText(text);
    // For example, a year read as 1924 becomes 2024, while 1985 stays as it is.
    if (date.year() < 1980)
        date = date.addYears(100);
    return isoOf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QJsonValue numberOrText(std::string_view cell)
{
    const std::string& separator = RegionalSettings::current().thousandSeparator;
    qint64 value = 0;
    size_t digits = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
        // At most 18 digits are taken. A 19th digit falls through to the text branch, so value
        // cannot overflow qint64.
        if (cell[i] >= '0' && cell[i] <= '9' && digits < 18) {
            value = value * 10 + (cell[i] - '0');
            ++digits;
        } else if (digits > 0 && !separator.empty() && cell.substr(i, separator.size()) == separator) {
            i += separator.size() - 1;
        } else {
            return jsonText(cell);
        }
    }
    // The last character must be a digit, so "4," stays text; an empty cell has no digits and
    // never reaches back().
    return digits > 0 && cell.back() >= '0' && cell.back() <= '9' ? QJsonValue(value) : jsonText(cell);
}

QString fieldName(std::string_view title)
{
    QString name;
    // Any other character sets wordStart once the name has begun, so "# Sub-folders" drops "# "
    // and lowers 'S', and '-' makes 'f' upper: "subFolders".
    bool wordStart = false;
    for (const char c : title) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            wordStart = !name.isEmpty();
            continue;
        }
        QChar ch = QLatin1Char(c);
        if (name.isEmpty())
            ch = ch.toLower();
        else if (wordStart)
            ch = ch.toUpper();
        name += ch;
        wordStart = false;
    }
    return name;
}

std::vector<QString> fieldNames(const GridModel& grid)
{
    std::vector<QString> names;
    // Row 0 of each column holds its title.
    names.reserve(static_cast<size_t>(grid.colCount()));
    for (int c = 0; c < grid.colCount(); ++c)
        names.push_back(fieldName(grid.cell(c, 0)));
    return names;
}
