#pragma once
// Standard output for commands that write many rows: gathered in large
// blocks, so a million rows cost a few hundred writes.

#include <cstdio>
#include <string>
#include <string_view>

// Appends a cell of a row to text: its bytes, with each control character
// (a TAB or a line break in a name) written as "?", so a row stays one line
// of TAB-separated cells.
inline void AppendCell(std::string& text, std::string_view cell)
{
    size_t from = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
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
    // False when standard output could not take the text.
    bool flush()
    {
        const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
        buffer_.clear();
        return ok && std::fflush(stdout) == 0;
    }

private:
    static constexpr size_t kFlushSize = size_t{1} << 20;
    std::string buffer_;
};
