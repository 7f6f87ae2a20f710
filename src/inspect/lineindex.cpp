#include "lineindex.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

LineIndex::LineIndex(FilePager& pager, LineIndexOptions options) : pager_(pager), options_(options)
{
    options_.maxLineBytes = std::max<std::size_t>(options_.maxLineBytes, 1);
    options_.stride = std::max<std::size_t>(options_.stride, 1);
    options_.chunkBytes = std::max<std::size_t>(options_.chunkBytes, 64);
    reset();
}

void LineIndex::reset()
{
    checkpoints_.assign(1, 0);
    scannedTo_ = 0;
    linesBefore_ = 0;
    openLineStart_ = 0;
    complete_ = pager_.size() == 0;
    cachedLine_ = 0;
    cachedStart_ = 0;
}

std::optional<std::int64_t> LineIndex::lineCount() const
{
    if (!complete_)
        return std::nullopt;
    return knownLines();
}

std::int64_t LineIndex::knownLines() const
{
    return linesBefore_ + (openLineStart_ < scannedTo_ ? 1 : 0);
}

void LineIndex::lineEndsAt(FileSize nextStart)
{
    ++linesBefore_;
    openLineStart_ = nextStart;
    if (static_cast<std::uint64_t>(linesBefore_) % options_.stride == 0)
        checkpoints_.push_back(nextStart);
}

// Byte by byte: a line ends after "\n", or is broken when it would grow past
// maxLineBytes (the byte at that point starts the next line).
void LineIndex::scanScalar(const char* p, std::size_t n, FileSize base)
{
    const auto maxLine = static_cast<FileSize>(options_.maxLineBytes);
    for (std::size_t i = 0; i < n; ++i) {
        const FileSize at = base + static_cast<FileSize>(i);
        if (p[i] == '\n')
            lineEndsAt(at + 1);
        else if (at == openLineStart_ + maxLine)
            lineEndsAt(at);
    }
}

// Sixty-four bytes at a time: the newline bits of a block give its line ends
// at once, unless the block could hold a line break or a checkpoint, which
// the slower paths place exactly.
void LineIndex::scan(const char* p, std::size_t n, FileSize base)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if (options_.maxLineBytes >= 64) {
        const auto maxLine = static_cast<FileSize>(options_.maxLineBytes);
        const __m128i nl = _mm_set1_epi8('\n');
        for (; i + 64 <= n; i += 64) {
            const char* q = p + i;
            auto bits = [&](int k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + std::ptrdiff_t{16} * k));
                return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))));
            };
            const std::uint64_t mask = bits(0) | (bits(1) << 16) | (bits(2) << 32) | (bits(3) << 48);
            const FileSize at = base + static_cast<FileSize>(i);
            const FileSize breakAt = openLineStart_ + maxLine;
            if (mask == 0) {
                if (at + 64 <= breakAt)
                    continue;
            } else if (at + __builtin_ctzll(mask) <= breakAt) {
                // Lines inside a block are shorter than 64 bytes: no breaks.
                const auto count = static_cast<std::int64_t>(__builtin_popcountll(mask));
                const auto stride = static_cast<std::int64_t>(options_.stride);
                if (linesBefore_ % stride + count < stride) {
                    linesBefore_ += count;
                    openLineStart_ = at + 64 - __builtin_clzll(mask);
                } else {
                    for (std::uint64_t m = mask; m != 0; m &= m - 1)
                        lineEndsAt(at + __builtin_ctzll(m) + 1);
                }
                continue;
            }
            scanScalar(q, 64, at);
        }
    }
#endif
    scanScalar(p + i, n - i, base + static_cast<FileSize>(i));
}

bool LineIndex::advance(std::size_t maxBytes)
{
    if (complete_)
        return true;
    if (buffer_.empty())
        buffer_.resize(options_.chunkBytes);
    std::size_t done = 0;
    do {
        const std::size_t got = pager_.readDirect(scannedTo_, buffer_.data(), buffer_.size());
        if (got == 0) {
            if (scannedTo_ > pager_.size()) {
                fileResized(); // it shrank under us: go back to what is still valid
                continue;
            }
            complete_ = true;
            break;
        }
        scan(buffer_.data(), got, scannedTo_);
        scannedTo_ += static_cast<FileSize>(got);
        done += got;
    } while (done < maxBytes);
    if (complete_) {
        // Nothing to scan for a while: give the buffer back.
        std::vector<char>().swap(buffer_);
    }
    return complete_;
}

void LineIndex::finish()
{
    while (!advance(SIZE_MAX)) {
    }
}

void LineIndex::fileResized()
{
    const FileSize size = pager_.size();
    if (size > scannedTo_) {
        complete_ = false;
    } else if (size < scannedTo_) {
        // Go back to the last checkpoint that still lies in the file.
        const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), size);
        const auto k = static_cast<std::size_t>(it - checkpoints_.begin()) - 1;
        checkpoints_.resize(k + 1);
        linesBefore_ = static_cast<std::int64_t>(k * options_.stride);
        scannedTo_ = checkpoints_[k];
        openLineStart_ = scannedTo_;
        complete_ = scannedTo_ == size;
    }
    cachedLine_ = 0;
    cachedStart_ = 0;
}

LineIndex::LineSpan LineIndex::lineAt(FileSize start)
{
    const FileSize size = pager_.size();
    LineSpan span{start, size, size};
    if (start >= size)
        return span;
    // The longest line there can be, and its "\n".
    lineBuffer_.resize(options_.maxLineBytes + 1);
    const char* data = lineBuffer_.data();
    const std::size_t got = pager_.read(start, lineBuffer_.data(), lineBuffer_.size());
    if (const auto* nl = static_cast<const char*>(std::memchr(data, '\n', got))) {
        const auto len = static_cast<FileSize>(nl - data);
        span.next = start + len + 1;
        span.contentEnd = start + len - (len > 0 && data[len - 1] == '\r' ? 1 : 0);
    } else {
        span.next = span.contentEnd = start + static_cast<FileSize>(std::min(got, options_.maxLineBytes));
    }
    return span;
}

std::optional<FileSize> LineIndex::lineStart(std::int64_t n)
{
    if (n < 0)
        return std::nullopt;
    while (n > linesBefore_ && !complete_)
        advance(options_.chunkBytes);
    if (n > linesBefore_)
        return std::nullopt;
    const auto stride = static_cast<std::int64_t>(options_.stride);
    std::int64_t line = n / stride * stride;
    FileSize start = checkpoints_[static_cast<std::size_t>(n / stride)];
    if (cachedLine_ <= n && cachedLine_ > line) {
        line = cachedLine_;
        start = cachedStart_;
    }
    for (; line < n; ++line)
        start = lineAt(start).next;
    if (start >= pager_.size())
        return std::nullopt;
    cachedLine_ = n;
    cachedStart_ = start;
    return start;
}

std::int64_t LineIndex::lineOfOffset(FileSize offset)
{
    while (scannedTo_ <= offset && !complete_)
        advance(options_.chunkBytes);
    const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset);
    const auto k = static_cast<std::size_t>(it - checkpoints_.begin()) - 1;
    std::int64_t line = static_cast<std::int64_t>(k * options_.stride);
    FileSize start = checkpoints_[k];
    for (;;) {
        const FileSize next = lineAt(start).next;
        if (next > offset || next >= pager_.size())
            return line;
        start = next;
        ++line;
    }
}
