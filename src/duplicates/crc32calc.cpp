#include "crc32calc.h"

#include "core/readonlyfile.h"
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

// Carry-less multiplication folding. A 128-bit chunk of the message moves D
// bits further on when multiplied by x^(D+32) (low half) and x^(D-32) (high
// half) modulo the polynomial; the constants below are those powers,
// bit-reflected, for D = 2048, 512 and 128, then x^64 and the polynomial with
// its Barrett quotient for the final reduction to 32 bits.
constexpr long long kFold2048Low = 0x011542778a, kFold2048High = 0x01322d1430;
constexpr long long kFold512Low = 0x0154442bd4, kFold512High = 0x01c6e41596;
constexpr long long kFold128Low = 0x01751997d0, kFold128High = 0x00ccaa009e;
constexpr long long kX64 = 0x0163cd6124;
constexpr long long kPoly = 0x01db710641, kBarrett = 0x01f7011641;

#define KELVANE_CLMUL __attribute__((target("pclmul,sse4.1")))
#define KELVANE_VPCLMUL __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

KELVANE_CLMUL inline __m128i load128(const unsigned char* q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x moved on by the distance of k and added to the next 128 bits.
KELVANE_CLMUL inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Folds the remaining 16-byte chunks (n a multiple of 16) into x, then
// reduces x to the 32-bit running value.
KELVANE_CLMUL std::uint32_t finish128(__m128i x, const unsigned char* p, size_t n)
{
    const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
    const __m128i x64 = _mm_set_epi64x(0, kX64);
    const __m128i poly = _mm_set_epi64x(kBarrett, kPoly);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    for (; n >= 16; p += 16, n -= 16)
        x = fold(x, k128, load128(p));

    // 128 bits to 64.
    __m128i t = _mm_clmulepi64_si128(x, k128, 0x10);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), t);
    t = _mm_srli_si128(x, 4);
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), x64, 0x00), t);

    // Barrett reduction to 32 bits.
    t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    x = _mm_xor_si128(x, t);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x, 1));
}

// Four 128-bit lanes, 64 bytes per step. n: a multiple of 16, at least 64.
KELVANE_CLMUL std::uint32_t foldPclmul(std::uint32_t c, const unsigned char* p, size_t n)
{
    const __m128i k512 = _mm_set_epi64x(kFold512High, kFold512Low);
    const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
    __m128i x1 = _mm_xor_si128(load128(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load128(p + 16);
    __m128i x3 = load128(p + 32);
    __m128i x4 = load128(p + 48);
    for (p += 64, n -= 64; n >= 64; p += 64, n -= 64) {
        x1 = fold(x1, k512, load128(p));
        x2 = fold(x2, k512, load128(p + 16));
        x3 = fold(x3, k512, load128(p + 32));
        x4 = fold(x4, k512, load128(p + 48));
    }
    x2 = fold(x1, k128, x2);
    x3 = fold(x2, k128, x3);
    return finish128(fold(x3, k128, x4), p, n);
}

KELVANE_VPCLMUL inline __m512i load512(const unsigned char* q)
{
    return _mm512_loadu_si512(q);
}

KELVANE_VPCLMUL inline __m512i fold512(__m512i x, __m512i k, __m512i next)
{
    // 0x96: the exclusive or of all three operands.
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                     0x96);
}

// One 128-bit lane of z (the masked form leaves nothing undefined).
template <int Lane> KELVANE_VPCLMUL inline __m128i laneOf(__m512i z)
{
    return _mm512_maskz_extracti32x4_epi32(0xF, z, Lane);
}

// Four 512-bit lanes (sixteen 128-bit ones), 256 bytes per step. n: a
// multiple of 16, at least 256.
KELVANE_VPCLMUL std::uint32_t foldVpclmul(std::uint32_t c, const unsigned char* p, size_t n)
{
    const __m512i k2048 = _mm512_set_epi64(kFold2048High, kFold2048Low, kFold2048High, kFold2048Low, kFold2048High,
                                           kFold2048Low, kFold2048High, kFold2048Low);
    const __m512i k512 = _mm512_set_epi64(kFold512High, kFold512Low, kFold512High, kFold512Low, kFold512High,
                                          kFold512Low, kFold512High, kFold512Low);
    const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
    __m512i z1 = _mm512_xor_si512(load512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(c))));
    __m512i z2 = load512(p + 64);
    __m512i z3 = load512(p + 128);
    __m512i z4 = load512(p + 192);
    for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
        z1 = fold512(z1, k2048, load512(p));
        z2 = fold512(z2, k2048, load512(p + 64));
        z3 = fold512(z3, k2048, load512(p + 128));
        z4 = fold512(z4, k2048, load512(p + 192));
    }
    z2 = fold512(z1, k512, z2);
    z3 = fold512(z2, k512, z3);
    z4 = fold512(z3, k512, z4);
    for (; n >= 64; p += 64, n -= 64)
        z4 = fold512(z4, k512, load512(p));

    __m128i x = fold(laneOf<0>(z4), k128, laneOf<1>(z4));
    x = fold(x, k128, laneOf<2>(z4));
    x = fold(x, k128, laneOf<3>(z4));
    return finish128(x, p, n);
}

#undef KELVANE_CLMUL
#undef KELVANE_VPCLMUL

bool haveCarrylessMultiply()
{
    static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return have;
}

bool haveWideCarrylessMultiply()
{
    static const bool have = haveCarrylessMultiply() && __builtin_cpu_supports("vpclmulqdq") &&
                             __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return have;
}

#endif

std::uint32_t updateRunning(std::uint32_t c, const unsigned char* p, size_t n)
{
#if defined(__x86_64__)
    if (n >= 64 && haveCarrylessMultiply()) {
        const size_t whole = n & ~size_t{15};
        c = whole >= 256 && haveWideCarrylessMultiply() ? foldVpclmul(c, p, whole) : foldPclmul(c, p, whole);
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
constexpr size_t kReadBlock = size_t{256} * 1024;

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

std::uint32_t TCRC32Calc::calculate(const ReadOnlyFile* stream, const std::function<bool()>& betweenBlocks)
{
    if (busy_.exchange(true))
        throwBusy();
    const BusyGuard guard(busy_);

    const FileSize size = TFileMapping::mappableSize(stream);
    const int fd = stream->handle();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const size_t blockSize = size < static_cast<FileSize>(kReadBlock) ? static_cast<size_t>(size) : kReadBlock;
    const auto block = std::make_unique_for_overwrite<unsigned char[]>(blockSize);

    // The bytes the file had when the calculation started. A file that ends
    // before them shrank while it was read: its CRC would be of no file.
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
            throw ECRC32CalcError("Could not read file " + stream->path());
        c = updateRunning(c, block.get(), static_cast<size_t>(got));
        offset += got;
        if (betweenBlocks && !betweenBlocks())
            throw ECRC32CalcAborted("CRC calculation aborted");
    }
    return ~c;
}
