#pragma once
// Standard output for commands that write many rows: gathered in large
// blocks, so a million rows cost a few hundred writes.

#include <cstdio>
#include <string>
#include <string_view>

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
    // A cell of a row: its bytes, with each control character (a TAB or a
    // line break in a name) written as "?", so a row stays one line of
    // TAB-separated cells.
    void appendCell(std::string_view cell)
    {
        for (const char c : cell)
            buffer_ += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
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
