#pragma once
// Standard output for commands that write many rows: gathered in large
// blocks, so a million rows cost a few hundred writes.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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
// (a TAB or a line break in a name) written as "?", so a row stays one line
// of TAB-separated cells.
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

// Appends a row of cells to text, joined by separator, and its line break.
template <typename Cells>
void AppendTextRow(std::string& text, const Cells& cells, size_t count, std::string_view separator = "\t")
{
    for (size_t c = 0; c < count; ++c) {
        if (c > 0)
            text.append(separator);
        AppendCell(text, cells[c]);
    }
    text += '\n';
}

class OutputBuffer {
public:
    ~OutputBuffer() { flush(); }
    void append(std::string_view s)
    {
        if (s.size() >= kDirectSize) {
            // A block of many rows goes out as it is, not copied first.
            flush();
            ok_ = std::fwrite(s.data(), 1, s.size(), stdout) == s.size() && ok_;
            return;
        }
        buffer_.append(s);
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    void append(char c) { buffer_ += c; }
    // A row of cells (see AppendTextRow).
    template <typename Cells> void appendRow(const Cells& cells, size_t count, std::string_view separator)
    {
        AppendTextRow(buffer_, cells, count, separator);
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    // False when standard output could not take all the text so far.
    bool flush()
    {
        ok_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size() && ok_;
        buffer_.clear();
        ok_ = std::fflush(stdout) == 0 && ok_;
        return ok_;
    }

private:
    static constexpr size_t kFlushSize = size_t{1} << 20;
    static constexpr size_t kDirectSize = size_t{64} << 10;
    std::string buffer_;
    bool ok_ = true;
};
