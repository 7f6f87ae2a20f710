/*
 * Finds a byte pattern in memory or in a file read through the pager, forward or backward, folding
 * ASCII letters only when case is ignored. The constructor picks an anchor, the pattern byte
 * judged least common, together with its other case when folding. findIn and findLastIn jump
 * between anchor bytes and compare the whole pattern only there. findForward and findBackward read
 * the file in overlapping blocks into one buffer kept across calls, and they return the file
 * offset where a match starts.
 */
#include "textsearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

unsigned char otherCase(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A' + 'a');
    return c;
}

// How common a byte is in ordinary text, roughly (higher is more common):
// the anchor of a search is the pattern's least common byte, so the fast
// scan stops as rarely as possible.
int commonness(unsigned char c, bool foldCase)
{
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz"; // most common first
    if (c == ' ')
        return 100;
    // The letter 'e' is caught here, so kLetters ranks start at 't' with 78 and end at 'z' with
    // 30.
    if (c == '\n' || c == 'e')
        return 90;
    const unsigned char lower = foldAscii(c);
    // The lower != 0 test is needed because strchr also finds the terminator when asked for a zero
    // byte.
    if (const char* at = std::strchr(kLetters, lower); at && lower != 0) {
        const int rank = 80 - static_cast<int>(at - kLetters) * 2;
        // With a case-sensitive search an upper-case letter ranks at a third, so in "Hello" the
        // 'H' (22) becomes the anchor. Folding, 'H' scores 66 and the first 'l' (60) wins.
        return (c == lower || foldCase) ? rank : rank / 3;
    }
    if (c >= '0' && c <= '9')
        return 30;
    if (c == ',' || c == '.' || c == '\t' || c == '\r')
        return 25;
    if (c < 0x20 || c >= 0x80)
        return 5;
    return 15; // other punctuation
}

// The first byte equal to a or b.
const char* findEither(const char* p, const char* end, unsigned char a, unsigned char b)
{
    if (a == b)
        return static_cast<const char*>(std::memchr(p, a, static_cast<std::size_t>(end - p)));
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (m != 0)
            return p + __builtin_ctz(static_cast<unsigned>(m));
    }
#endif
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) == a || static_cast<unsigned char>(*p) == b)
            return p;
    return nullptr;
}

// The last byte equal to a or b.
const char* findLastEither(const char* begin, const char* p, unsigned char a, unsigned char b)
{
    if (a == b)
        return static_cast<const char*>(memrchr(begin, a, static_cast<std::size_t>(p - begin)));
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; p - begin >= 16; p -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 16));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (m != 0)
            return p - 16 + (31 - __builtin_clz(static_cast<unsigned>(m)));
    }
#endif
    while (p > begin) {
        --p;
        if (static_cast<unsigned char>(*p) == a || static_cast<unsigned char>(*p) == b)
            return p;
    }
    return nullptr;
}

} // namespace

TextSearch::TextSearch(std::string_view pattern, bool matchCase, std::size_t blockBytes)
    : pattern_(pattern), matchCase_(matchCase), blockBytes_(std::max<std::size_t>(blockBytes, 1))
{
    int best = 1000;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
        const int c = commonness(static_cast<unsigned char>(pattern_[i]), !matchCase_);
        // A strict comparison keeps the first of several equally rare bytes.
        if (c < best) {
            best = c;
            anchor_ = i;
        }
    }
    if (!pattern_.empty()) {
        anchorA_ = static_cast<unsigned char>(pattern_[anchor_]);
        anchorB_ = matchCase_ ? anchorA_ : otherCase(anchorA_);
    }
}

bool TextSearch::matchesAt(const char* p) const
{
    if (matchCase_)
        return std::memcmp(p, pattern_.data(), pattern_.size()) == 0;
    for (std::size_t i = 0; i < pattern_.size(); ++i)
        if (foldAscii(static_cast<unsigned char>(p[i])) != foldAscii(static_cast<unsigned char>(pattern_[i])))
            return false;
    return true;
}

std::optional<std::size_t> TextSearch::findIn(std::string_view hay) const
{
    const std::size_t m = pattern_.size();
    if (m == 0 || hay.size() < m)
        return std::nullopt;
    // Anchor bytes can only stand where a whole match fits around them.
    const char* p = hay.data() + anchor_;
    // The scan is limited to where an anchor leaves room for the whole pattern. For a haystack of
    // 10, a pattern of 3 and anchor 1, hits lie at 1..8 and matches start at 0..7, so matchesAt
    // never reads past the end.
    const char* end = hay.data() + (hay.size() - m) + anchor_ + 1;
    while (p < end) {
        const char* hit = findEither(p, end, anchorA_, anchorB_);
        if (!hit)
            return std::nullopt;
        if (matchesAt(hit - anchor_))
            return static_cast<std::size_t>(hit - anchor_ - hay.data());
        p = hit + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> TextSearch::findLastIn(std::string_view hay) const
{
    const std::size_t m = pattern_.size();
    if (m == 0 || hay.size() < m)
        return std::nullopt;
    const char* begin = hay.data() + anchor_;
    // p is an exclusive upper bound. After a failed candidate it moves to the hit, so the next
    // search looks only below it.
    const char* p = hay.data() + (hay.size() - m) + anchor_ + 1;
    while (p > begin) {
        const char* hit = findLastEither(begin, p, anchorA_, anchorB_);
        if (!hit)
            return std::nullopt;
        if (matchesAt(hit - anchor_))
            return static_cast<std::size_t>(hit - anchor_ - hay.data());
        p = hit;
    }
    return std::nullopt;
}

std::optional<FileSize> TextSearch::findForward(FilePager& pager, FileSize from)
{
    const std::size_t m = pattern_.size();
    if (m == 0)
        return std::nullopt;
    if (buffer_.empty())
        buffer_.resize(blockBytes_ + m);
    // Blocks overlap by m - 1 bytes, so a match across a block boundary is seen.
    for (FileSize at = std::max<FileSize>(from, 0); at < pager.size();) {
        const std::size_t got = pager.readDirect(at, buffer_.data(), buffer_.size());
        // A read shorter than the pattern cannot hold a match, and it also marks the end of the
        // data.
        if (got < m)
            return std::nullopt;
        if (const auto hit = findIn(std::string_view(buffer_.data(), got)))
            return at + static_cast<FileSize>(*hit);
        // The next read starts m - 1 bytes before the end of this one. With a 7-byte buffer and a
        // 3-byte pattern, reads start at 0, 5, 10, and so on.
        at += static_cast<FileSize>(got - (m - 1));
    }
    return std::nullopt;
}

std::optional<FileSize> TextSearch::findBackward(FilePager& pager, FileSize before)
{
    const std::size_t m = pattern_.size();
    if (m == 0)
        return std::nullopt;
    if (buffer_.empty())
        buffer_.resize(blockBytes_ + m);
    // A match starting before `before` may end up to m - 1 bytes after it.
    FileSize end = std::min<FileSize>(before + static_cast<FileSize>(m) - 1, pager.size());
    while (end >= static_cast<FileSize>(m)) {
        const FileSize start = std::max<FileSize>(0, end - static_cast<FileSize>(buffer_.size()));
        const std::size_t got = pager.readDirect(start, buffer_.data(), static_cast<std::size_t>(end - start));
        if (got < m)
            return std::nullopt;
        if (const auto hit = findLastIn(std::string_view(buffer_.data(), got)))
            return start + static_cast<FileSize>(*hit);
        if (start == 0)
            break;
        // Keeps m - 1 bytes of overlap with the window just searched, so a match across its lower
        // edge is still found.
        end = start + static_cast<FileSize>(m) - 1;
    }
    return std::nullopt;
}
