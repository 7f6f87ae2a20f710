#include "crc32calc.h"

#include "app/readonlyfile.h"
#include "filemapping.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Table k gives the CRC of a byte followed by k zero bytes; table 0 is the
// classic one-byte table. Sixteen of them let the portable path take 16
// bytes per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr CrcTables makeTables()
{
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (size_t k = 1; k < t.size(); ++k)
        for (size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constexpr CrcTables kTables = makeTables();

// c is the running value (not complemented).
std::uint32_t bytewise(std::uint32_t c, const unsigned char* p, size_t n)
{
    while (n-- > 0)
        c = (c >> 8) ^ kTables[0][(c ^ *p++) & 0xFFu];
    return c;
}

std::uint32_t load32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t slicingBy16(std::uint32_t c, const unsigned char* p, size_t n)
{
    const auto& t = kTables;
    while (n >= 16) {
        const std::uint32_t a = load32(p) ^ c;
        const std::uint32_t b = load32(p + 4);
        const std::uint32_t d = load32(p + 8);
        const std::uint32_t e = load32(p + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] //
            ^ t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] //
            ^ t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24]   //
            ^ t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        p += 16;
        n -= 16;
    }
    return bytewise(c, p, n);
}

#if defined(__x86_64__)

#define KELVANE_CLMUL __attribute__((target("pclmul,sse4.1")))

KELVANE_CLMUL inline __m128i load128(const unsigned char* q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x times the two halves of k, folded onto the next 128 bits.
KELVANE_CLMUL inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Carry-less multiplication folding: four 128-bit lanes fold 64 bytes per
// step, then one lane, then a Barrett reduction to 32 bits. The constants are
// powers of x modulo the CRC polynomial, bit-reflected: (x^(4*128+32),
// x^(4*128-32)), (x^(128+32), x^(128-32)), x^64, and the polynomial with its
// Barrett quotient. n must be a multiple of 16 and at least 64.
KELVANE_CLMUL std::uint32_t foldPclmul(std::uint32_t c, const unsigned char* p, size_t n)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(load128(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load128(p + 16);
    __m128i x3 = load128(p + 32);
    __m128i x4 = load128(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x1 = fold(x1, k1k2, load128(p));
        x2 = fold(x2, k1k2, load128(p + 16));
        x3 = fold(x3, k1k2, load128(p + 32));
        x4 = fold(x4, k1k2, load128(p + 48));
        p += 64;
        n -= 64;
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    while (n >= 16) {
        x1 = fold(x1, k3k4, load128(p));
        p += 16;
        n -= 16;
    }

    // 128 bits to 64.
    __m128i x2b = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), x2b);

    // Barrett reduction to 32 bits.
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, low32), poly, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

#undef KELVANE_CLMUL

bool haveCarrylessMultiply()
{
    static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return have;
}

#endif

std::uint32_t updateRunning(std::uint32_t c, const unsigned char* p, size_t n)
{
#if defined(__x86_64__)
    if (n >= 64 && haveCarrylessMultiply()) {
        const size_t whole = n & ~size_t{15};
        c = foldPclmul(c, p, whole);
        p += whole;
        n -= whole;
    }
#endif
    return slicingBy16(c, p, n);
}

// Clears the busy flag however the calculation ends.
class BusyGuard {
public:
    explicit BusyGuard(std::atomic<bool>& flag) : flag_(flag) {}
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    std::atomic<bool>& flag_;
};

[[noreturn]] void throwBusy()
{
    throw ECRC32CalcError("CRC Calc is Busy");
}

// Reading in blocks that stay in the cache is several times faster here than
// touching a fresh mapping page by page.
constexpr size_t kReadBlock = 256 * 1024;

} // namespace

std::uint32_t TCRC32Calc::update(std::uint32_t crc, const void* data, std::size_t size)
{
    return ~updateRunning(~crc, static_cast<const unsigned char*>(data), size);
}

void TCRC32Calc::setBufferSize(int bytes)
{
    if (busy_)
        throwBusy();
    if (bytes >= 4096 && bytes <= 1048576)
        bufferSize_ = bytes;
}

std::uint32_t TCRC32Calc::calculate(const ReadOnlyFile* stream)
{
    if (busy_.exchange(true))
        throwBusy();
    const BusyGuard guard(busy_);

    const FileSize size = TFileMapping::mappableSize(stream);
    const int fd = stream->handle();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const size_t blockSize = size < static_cast<FileSize>(kReadBlock) ? static_cast<size_t>(size) : kReadBlock;
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(blockSize);

    // The bytes the file had when the calculation started, or fewer when it
    // shrinks meanwhile.
    std::uint32_t c = 0xFFFFFFFFu;
    FileSize offset = 0;
    while (offset < size) {
        const FileSize left = size - offset;
        const size_t want = left < static_cast<FileSize>(blockSize) ? static_cast<size_t>(left) : blockSize;
        const ssize_t got = ::pread(fd, block.get(), want, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ECRC32CalcError("Could not read file " + stream->path() + ": " + std::strerror(errno));
        if (got == 0)
            break;
        c = updateRunning(c, block.get(), static_cast<size_t>(got));
        offset += got;
    }
    return ~c;
}
