#pragma once
// Standard output for commands that write many rows: gathered in large
// blocks, so a million rows cost a few hundred writes.

#include "core/texthelpers.h"

#include <cstdio>
#include <string>
#include <string_view>

// Appends a row of cells to text, joined by separator, and its line break;
// each cell as AppendCell writes it.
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
