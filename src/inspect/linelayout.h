#pragma once
// How the bytes of a line are shown by the viewer: one cell per column of a
// fixed-pitch grid. Text is read as UTF-8; control bytes, invalid sequences
// and the characters that would reorder or break the line (bidirectional
// marks, line separators) are shown as placeholders, never interpreted.
// Tabs expand to the next tab stop, or show as a placeholder when expansion
// is off. Hex lines show 16 bytes with their offset and their characters.

#include "platform/fsentry.h"

#include <string>
#include <string_view>

struct LayoutOptions {
    bool expandTabs = true;
    int tabSize = 8;
};

inline constexpr char32_t kControlGlyph = U'\u00B7'; // a control byte or unexpanded tab
inline constexpr char32_t kInvalidGlyph = U'\uFFFD'; // a byte that is not valid UTF-8
inline constexpr int kHexBytesPerLine = 16;

// The cells of a text line.
std::u32string textCells(std::string_view bytes, const LayoutOptions& options);
// The column where the character holding byte index starts; the line's
// width for an index at or past its end.
int textColumnOfByte(std::string_view bytes, std::size_t index, const LayoutOptions& options);
// The byte where the character covering column starts; the line's length
// for a column at or past its end.
std::size_t textByteOfColumn(std::string_view bytes, int column, const LayoutOptions& options);

// Digits of the offset column for a file of this size (8, more for files
// beyond 4 GiB).
int hexOffsetDigits(FileSize fileSize);
// "0000ABCD  48 65 6C 6C 6F 20 77 6F-72 6C 64 0A 00 00 00 00  Hello world....."
std::u32string hexCells(std::string_view bytes, FileSize offset, int offsetDigits);
int hexColumnOfByte(int index, int offsetDigits);
// The byte (0..15) whose hex digits or character cover column; 16 past the
// characters.
int hexByteOfColumn(int column, int offsetDigits);
