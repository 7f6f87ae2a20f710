#pragma once
// Text and path helpers every tool uses.

#include "platform/datetime.h"
#include "platform/fsentry.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Folder and name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// The integer the text spells (32-bit); 0 for anything else.
int StrToIntOrZero(std::string_view text);
// Decimal with the regional thousands separator, no decimals: 1234567 ->
// "1,234,567", -1500 -> "-1,500".
std::string FormatThousands(std::int64_t value);

// Whether any of the eight bytes of a word is a control character (below
// 0x20, or 0x7F): the bytes of a cell are looked at eight at a time, since
// hardly any cell holds one.
inline bool HasControlByte(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    // A byte below 0x20 borrows when 0x20 is taken from it; a byte of 0x7F
    // becomes 0x00 when xored with 0x7F. Bytes of 0x80 and up set neither.
    const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
    const std::uint64_t del = word ^ (kOnes * 0x7F);
    return (below | ((del - kOnes) & ~del & kHighs)) != 0;
}

// Appends a cell of a row to text: its bytes, with each control character
// (below 0x20, or 0x7F: a TAB or a line break in a name) written as "?", so
// a row stays one line of TAB-separated cells. The one rule for names in
// rows of text: kelvane-cli's rows, the clipboard's, the printed reports and
// the deletion confirmation all write a cell through it.
inline void AppendCell(std::string& text, std::string_view cell)
{
    size_t clean = 0; // bytes known to hold no control character
    while (clean + 8 <= cell.size()) {
        std::uint64_t word;
        std::memcpy(&word, cell.data() + clean, 8);
        if (HasControlByte(word))
            break;
        clean += 8;
    }
    size_t from = 0;
    for (size_t i = clean; i < cell.size(); ++i) {
        const auto c = static_cast<unsigned char>(cell[i]);
        if (c < 0x20 || c == 0x7F) {
            text.append(cell.substr(from, i - from));
            text += '?';
            from = i + 1;
        }
    }
    text.append(cell.substr(from));
}

// The text as AppendCell writes it as a cell: every control character as
// "?", so that a name holding a TAB or a line break reads as one line in one
// field.
std::string ControlsAsQuestionMarks(std::string_view text);
// Empty, or only backspace, line feed, carriage return and space.
bool IsBlank(std::string_view text);
// The text with every control character (line breaks, TAB, bytes below
// the space and DEL) as "?", so that a file name reads as one line (as
// ControlsAsQuestionMarks). Only for showing: the file is still reached by
// its exact bytes.
std::string OneLineText(std::string_view text);
// The n-th TAB-separated field (from 1), blanks and control characters
// trimmed; empty when it does not exist.
std::string TabField(std::string_view line, int n);
// How far the date lies from now: "Today", "Yesterday", "Last week",
// "3 years 2 months ago", "Next week", ...
std::string RelativeDateText(DateTime value);
