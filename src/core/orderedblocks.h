#pragma once
// Text of a million rows made on every processor and written in order: the
// rows are cut into blocks, threads format the blocks ahead of the writer,
// and the caller's thread writes each block once it and every block before
// it are done (formatting one itself while it waits). A few blocks are in
// memory at a time, whatever the count of rows.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Appends the rows [begin, end) to text; runs on any of the threads.
using BlockFormat = std::function<void(std::size_t begin, std::size_t end, std::string& text)>;
// Takes the next block's text; runs on the caller's thread, blocks in order.
using BlockWrite = std::function<void(std::string_view text)>;

// Formats rows [0, count) in blocks of rowsPerBlock and writes them in order.
void FormatBlocksInOrder(std::size_t count, std::size_t rowsPerBlock, const BlockFormat& format,
                         const BlockWrite& write);
