#include "lineindex.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The line ends of a chunk are counted per segment, so that checkpoints can
// be placed once the lines before the chunk are known.
constexpr std::size_t kSegment = 1024;

// What a chunk tells without knowing the lines before it:
// the lines after its first "\n", when none of them (nor the open line at
// its end) could be broken.
struct ChunkSummary {
    FilePager::DirectRead read;
    std::size_t head = 0;           // up to and including the first "\n"
    bool longLine = false;          // a line after the head may be broken: scan it all
    std::int64_t lineEnds = 0;      // "\n"s after the head
    std::size_t lastLineStart = 0;  // just after the last "\n"
    std::vector<std::int64_t> ends; // "\n"s after the head up to the end of each segment
};

std::size_t countLineEnds(const char* p, std::size_t n)
{
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Byte counters that cannot overflow within one segment (64 blocks).
    const __m128i nl = _mm_set1_epi8('\n');
    __m128i counts = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), nl));
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count = static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; i < n; ++i)
        count += p[i] == '\n' ? 1 : 0;
    return count;
}

void summarize(const char* p, std::size_t n, std::size_t maxLine, ChunkSummary& out)
{
    const auto* first = static_cast<const char*>(std::memchr(p, '\n', n));
    out.head = first ? static_cast<std::size_t>(first - p) + 1 : n;
    out.lineEnds = 0;
    out.ends.clear();
    // A line longer than maxLine leaves this many segments in a row without
    // a line end; fewer are left by lines that are certainly not broken.
    const std::size_t emptyRunLimit = maxLine / kSegment - 1;
    out.longLine = maxLine < 2 * kSegment;
    std::size_t emptyRun = 0;
    for (std::size_t at = out.head; at < n && !out.longLine; at += kSegment) {
        const std::size_t found = countLineEnds(p + at, std::min(kSegment, n - at));
        out.lineEnds += static_cast<std::int64_t>(found);
        out.ends.push_back(out.lineEnds);
        emptyRun = found == 0 ? emptyRun + 1 : 0;
        out.longLine = emptyRun >= emptyRunLimit;
    }
    const auto* last = out.lineEnds > 0 ? static_cast<const char*>(memrchr(p + out.head, '\n', n - out.head)) : nullptr;
    out.lastLineStart = last ? static_cast<std::size_t>(last - p) + 1 : out.head;
    if (n - out.lastLineStart > maxLine)
        out.longLine = true;
}

// Just after line end number k (from 1) after the head: from the start of
// its segment, on by memchr.
std::size_t afterLineEnd(const char* p, const ChunkSummary& s, std::int64_t k)
{
    const auto segment = static_cast<std::size_t>(std::lower_bound(s.ends.begin(), s.ends.end(), k) - s.ends.begin());
    std::size_t at = s.head + segment * kSegment;
    for (std::int64_t left = k - (segment > 0 ? s.ends[segment - 1] : 0); left > 0; --left)
        at =
            static_cast<std::size_t>(static_cast<const char*>(std::memchr(p + at, '\n', s.lastLineStart - at)) - p) + 1;
    return at;
}

} // namespace

LineIndex::LineIndex(FilePager& pager, LineIndexOptions options) : pager_(pager), options_(options)
{
    options_.maxLineBytes = std::max<std::size_t>(options_.maxLineBytes, 1);
    options_.stride = std::max<std::size_t>(options_.stride, 1);
    options_.chunkBytes = std::max<std::size_t>(options_.chunkBytes, 64);
    reset();
}

void LineIndex::reset()
{
    checkpoints_.assign(1, Checkpoint{});
    scannedTo_ = 0;
    linesBefore_ = 0;
    breaks_ = 0;
    openLineStart_ = 0;
    fileLineStart_ = 0;
    complete_ = pager_.size() == 0;
    cached_ = {};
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

std::optional<std::int64_t> LineIndex::fileLineCount() const
{
    if (!complete_)
        return std::nullopt;
    return knownLines() - breaks_;
}

void LineIndex::lineEndsAt(FileSize nextStart, bool broken)
{
    ++linesBefore_;
    if (broken)
        ++breaks_;
    else
        fileLineStart_ = nextStart;
    openLineStart_ = nextStart;
    if (static_cast<std::uint64_t>(linesBefore_) % options_.stride == 0)
        checkpoints_.push_back({nextStart, breaks_, fileLineStart_});
}

// Byte by byte: a line ends after "\n", or is broken when it would grow past
// maxLineBytes (the byte at that point starts the next line).
void LineIndex::scanScalar(const char* p, std::size_t n, FileSize base)
{
    const auto maxLine = static_cast<FileSize>(options_.maxLineBytes);
    for (std::size_t i = 0; i < n; ++i) {
        const FileSize at = base + static_cast<FileSize>(i);
        if (p[i] == '\n')
            lineEndsAt(at + 1, false);
        else if (at == openLineStart_ + maxLine)
            lineEndsAt(at, true);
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
        const auto stride = static_cast<std::int64_t>(options_.stride);
        std::int64_t toCheckpoint = stride - linesBefore_ % stride; // lines until the next checkpoint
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
                if (count < toCheckpoint) {
                    linesBefore_ += count;
                    toCheckpoint -= count;
                    openLineStart_ = fileLineStart_ = at + 64 - __builtin_clzll(mask);
                } else {
                    for (std::uint64_t m = mask; m != 0; m &= m - 1)
                        lineEndsAt(at + __builtin_ctzll(m) + 1, false);
                    toCheckpoint = stride - linesBefore_ % stride;
                }
                continue;
            }
            scanScalar(q, 64, at);
            toCheckpoint = stride - linesBefore_ % stride;
        }
    }
#endif
    scanScalar(p + i, n - i, base + static_cast<FileSize>(i));
}

// A chunk's summary places its lines and checkpoints at once; its first
// line, which goes on from the lines before, and chunks whose lines may be
// broken are scanned byte by byte. (Summaries of the next chunks made on a
// second thread meanwhile were measured slower on a machine shared by
// several jobs: the count waited for a thread the system kept waiting.)
std::size_t LineIndex::scanChunk()
{
    ChunkSummary s;
    s.read = pager_.readDirectShared(scannedTo_, buffer_.data(), buffer_.size());
    const char* p = buffer_.data();
    summarize(p, s.read.bytes, options_.maxLineBytes, s);
    const FileSize base = scannedTo_;
    scan(p, s.head, base);
    if (s.longLine) {
        scan(p + s.head, s.read.bytes - s.head, base + static_cast<FileSize>(s.head));
    } else if (s.lineEnds > 0) {
        const auto stride = static_cast<std::int64_t>(options_.stride);
        for (std::int64_t n = stride - linesBefore_ % stride; n <= s.lineEnds; n += stride) {
            const FileSize at = base + static_cast<FileSize>(afterLineEnd(p, s, n));
            checkpoints_.push_back({at, breaks_, at});
        }
        linesBefore_ += s.lineEnds;
        openLineStart_ = fileLineStart_ = base + static_cast<FileSize>(s.lastLineStart);
    }
    scannedTo_ += static_cast<FileSize>(s.read.bytes);
    pager_.noteEnd(s.read);
    return s.read.bytes;
}

bool LineIndex::advance(std::size_t maxBytes)
{
    if (complete_)
        return true;
    if (buffer_.empty())
        buffer_.resize(options_.chunkBytes);
    std::size_t done = 0;
    do {
        const std::size_t got = scanChunk();
        if (got == 0) {
            if (scannedTo_ > pager_.size()) {
                fileResized(); // it shrank under us: go back to what is still valid
                continue;
            }
            complete_ = true;
            break;
        }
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
        const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), size,
                                         [](FileSize at, const Checkpoint& c) { return at < c.start; });
        const auto k = static_cast<std::size_t>(it - checkpoints_.begin()) - 1;
        checkpoints_.resize(k + 1);
        linesBefore_ = static_cast<std::int64_t>(k * options_.stride);
        breaks_ = checkpoints_[k].breaks;
        fileLineStart_ = checkpoints_[k].fileLineStart;
        scannedTo_ = checkpoints_[k].start;
        openLineStart_ = scannedTo_;
        complete_ = scannedTo_ == size;
    }
    cached_ = {};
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
        span.endsFileLine = true;
        span.contentEnd = start + len - (len > 0 && data[len - 1] == '\r' ? 1 : 0);
    } else {
        span.next = span.contentEnd = start + static_cast<FileSize>(std::min(got, options_.maxLineBytes));
    }
    return span;
}

LineIndex::Place LineIndex::placeOfCheckpoint(std::size_t k) const
{
    const Checkpoint& c = checkpoints_[k];
    const auto line = static_cast<std::int64_t>(k * options_.stride);
    return {line, c.start, line - c.breaks, c.fileLineStart};
}

void LineIndex::stepPlace(Place& place)
{
    const LineSpan span = lineAt(place.start);
    ++place.line;
    place.start = span.next;
    if (span.endsFileLine) {
        ++place.fileLine;
        place.fileLineStart = span.next;
    }
}

std::optional<LineIndex::Place> LineIndex::placeOfLine(std::int64_t n)
{
    if (n < 0)
        return std::nullopt;
    while (n > linesBefore_ && !complete_)
        advance(options_.chunkBytes);
    if (n > linesBefore_)
        return std::nullopt;
    const auto stride = static_cast<std::int64_t>(options_.stride);
    Place place = placeOfCheckpoint(static_cast<std::size_t>(n / stride));
    if (cached_.line <= n && cached_.line > place.line)
        place = cached_;
    while (place.line < n)
        stepPlace(place);
    if (place.start >= pager_.size())
        return std::nullopt;
    cached_ = place;
    return place;
}

std::optional<FileSize> LineIndex::lineStart(std::int64_t n)
{
    const auto place = placeOfLine(n);
    if (!place)
        return std::nullopt;
    return place->start;
}

std::optional<std::int64_t> LineIndex::firstLineOfFileLine(std::int64_t n)
{
    if (n < 0)
        return std::nullopt;
    // File line n starts after the n-th "\n".
    while (n > linesBefore_ - breaks_ && !complete_)
        advance(options_.chunkBytes);
    // From the last checkpoint inside an earlier file line, whose next
    // checkpoint lies at or after the line sought.
    std::size_t lo = 1;
    std::size_t hi = checkpoints_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (placeOfCheckpoint(mid).fileLine < n)
            lo = mid + 1;
        else
            hi = mid;
    }
    Place place = placeOfCheckpoint(lo - 1);
    if (cached_.line > place.line && cached_.fileLine < n)
        place = cached_;
    const FileSize size = pager_.size();
    while (place.fileLine < n && place.start < size)
        stepPlace(place);
    if (place.start >= size)
        return std::nullopt;
    cached_ = place;
    return place.line;
}

std::int64_t LineIndex::lineOfOffset(FileSize offset)
{
    while (scannedTo_ <= offset && !complete_)
        advance(options_.chunkBytes);
    const auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                                     [](FileSize at, const Checkpoint& c) { return at < c.start; });
    const auto k = static_cast<std::size_t>(it - checkpoints_.begin()) - 1;
    std::int64_t line = static_cast<std::int64_t>(k * options_.stride);
    FileSize start = checkpoints_[k].start;
    for (;;) {
        const FileSize next = lineAt(start).next;
        if (next > offset || next >= pager_.size())
            return line;
        start = next;
        ++line;
    }
}
