/*
 * Turns the bytes of one line into fixed-pitch cells and maps between byte indices and columns.
 * The three text functions share one walk over the characters, so for the same options they agree
 * on widths: a tab fills the cells up to the next stop, and every other character fills one cell.
 * The hex functions work out a fixed layout of offset, byte groups and characters from the offset
 * width alone.
 */
#include "linelayout.h"

#include <algorithm>

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Characters that would change how the rest of the line is drawn.
bool isFormatControl(char32_t c)
{
    // Covers the C1 controls, the bidirectional marks, embeddings, overrides and isolates, the
    // line and paragraph separators, and the byte order mark.
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

struct Decoded {
    char32_t glyph;
    std::size_t length; // bytes taken
};

// One character of UTF-8 at bytes[i], strictly: no overlong forms, no
// surrogates, nothing past U+10FFFF.
Decoded decode(std::string_view bytes, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80)
        return {(b0 < 0x20 || b0 == 0x7F) ? kControlGlyph : char32_t{b0}, 1};
    std::size_t len = 0;
    char32_t c = 0;
    // Only the second byte has a narrower range. Limiting it rejects overlong forms after E0 and
    // F0, surrogates after ED and values past U+10FFFF after F4. For example, E0 80 80 fails
    // because 80 is below A0.
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0Fu;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07u;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        // An invalid or truncated sequence takes just one byte, so each continuation byte that
        // follows becomes its own invalid glyph and no valid character after it is swallowed.
        return {kInvalidGlyph, 1};
    }
    if (i + len > bytes.size())
        return {kInvalidGlyph, 1};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if (!isContinuation(b) || (k == 1 && (b < lo || b > hi)))
            return {kInvalidGlyph, 1};
        c = (c << 6) | (b & 0x3Fu);
    }
    return {isFormatControl(c) ? kControlGlyph : c, len};
}

int tabStop(const LayoutOptions& o)
{
    // Clamps a tab size of zero or less to 1 so the modulo in walk never divides by zero.
    return std::max(o.tabSize, 1);
}

// Walks the characters of a line: f(byte index, byte length, column, glyph,
// cells) for each; stops when f returns false.
template <class F> void walk(std::string_view bytes, const LayoutOptions& o, F f)
{
    int column = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        Decoded d{};
        int width = 1;
        if (bytes[i] == '\t') {
            d = {o.expandTabs ? U' ' : kControlGlyph, 1};
            if (o.expandTabs)
                width = tabStop(o) - column % tabStop(o);
        } else {
            d = decode(bytes, i);
        }
        if (!f(i, d.length, column, d.glyph, width))
            return;
        column += width;
        i += d.length;
    }
}

} // namespace

std::u32string textCells(std::string_view bytes, const LayoutOptions& options)
{
    std::u32string out;
    out.reserve(bytes.size());
    walk(bytes, options, [&out](std::size_t, std::size_t, int, char32_t glyph, int width) {
        out.append(static_cast<std::size_t>(width), glyph);
        return true;
    });
    return out;
}

int textColumnOfByte(std::string_view bytes, std::size_t index, const LayoutOptions& options)
{
    int result = -1;
    int end = 0;
    walk(bytes, options, [&](std::size_t i, std::size_t len, int column, char32_t, int width) {
        // The match is the character whose bytes include index. In "a\tb" with a tab size of 8,
        // index 1 gives column 1, index 2 gives 8, and index 3 gives the width 9.
        if (index < i + len) {
            result = column;
            return false;
        }
        end = column + width;
        return true;
    });
    return result >= 0 ? result : end;
}

std::size_t textByteOfColumn(std::string_view bytes, int column, const LayoutOptions& options)
{
    std::size_t result = bytes.size();
    walk(bytes, options, [&](std::size_t i, std::size_t, int col, char32_t, int width) {
        // A column inside a tab's cells maps to the tab's byte, so in "a\tb" any column from 1 to
        // 7 gives byte 1.
        if (column < col + width) {
            result = i;
            return false;
        }
        return true;
    });
    return result;
}

int hexOffsetDigits(FileSize fileSize)
{
    int digits = 8;
    // Adds a digit for each nibble the size still has past the current width, up to 16. A size of
    // exactly 4 GiB shifts to 1 at 32 bits, which gives 9 digits.
    while (digits < 16 && (static_cast<std::uint64_t>(fileSize) >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

namespace {
// Offset, two blanks, 16 groups of "xx" and a separator, a blank, 16 characters.
int hexTextColumn(int offsetDigits)
{
    return offsetDigits + 2 + 3 * kHexBytesPerLine + 1;
}
} // namespace

std::u32string hexCells(std::string_view bytes, FileSize offset, int offsetDigits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::u32string out;
    for (int d = offsetDigits - 1; d >= 0; --d)
        out.push_back(static_cast<char32_t>(kDigits[(static_cast<std::uint64_t>(offset) >> (4 * d)) & 0xF]));
    out.append(2, U' ');
    const std::size_t n = std::min<std::size_t>(bytes.size(), kHexBytesPerLine);
    for (std::size_t i = 0; i < kHexBytesPerLine; ++i) {
        if (i < n) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out.push_back(static_cast<char32_t>(kDigits[b >> 4]));
            out.push_back(static_cast<char32_t>(kDigits[b & 0xF]));
        } else {
            out.append(2, U' ');
        }
        // The dash appears only when the line has a byte after the eighth, so a short line keeps
        // plain blanks there.
        out.push_back(i == 7 && n > 8 ? U'-' : U' ');
    }
    out.push_back(U' ');
    // The character part is not padded, so a line of fewer than 16 bytes yields fewer cells.
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(b >= 0x20 && b < 0x7F ? char32_t{b} : U'.');
    }
    return out;
}

int hexColumnOfByte(int index, int offsetDigits)
{
    // Index 16 gives the blank just before the characters. With 8 digits, byte 0 is at column 10
    // and byte 15 at 55.
    return offsetDigits + 2 + 3 * std::clamp(index, 0, kHexBytesPerLine);
}

int hexByteOfColumn(int column, int offsetDigits)
{
    const int text = hexTextColumn(offsetDigits);
    if (column >= text)
        return std::min(column - text, kHexBytesPerLine);
    // Digit and separator columns belong to the byte on their left. With 8 digits, columns 10 to
    // 12 give byte 0 and column 13 gives byte 1. Columns left of the hex area clamp to byte 0.
    return std::clamp((column - offsetDigits - 2) / 3, 0, kHexBytesPerLine - 1);
}
