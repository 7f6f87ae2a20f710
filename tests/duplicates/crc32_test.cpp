#include "core/readonlyfile.h"
#include "duplicates/crc32calc.h"
#include "duplicates/filemapping.h"
#include "support/tempdir.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// The checksum one byte at a time, straight from the polynomial.
std::uint32_t referenceCrc(const std::string& bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

std::string randomBytes(std::mt19937& rng, size_t n)
{
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

template <typename F> std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(CRC32, BuffersOfEveryLengthAndAlignmentMatchTheBytewiseSum)
{
    EXPECT_EQ(TCRC32Calc::update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(TCRC32Calc::update(0, "", 0), 0u);
    std::mt19937 rng(5);
    const std::string data = randomBytes(rng, 70000);
    for (size_t len : {1,   15,  16,  17,  63,  64,  65,  79,  80,  127, 128,  129,  200,
                       255, 256, 257, 271, 319, 320, 511, 512, 513, 767, 1000, 4096, 65537})
        for (size_t offset : {0, 1, 3, 8, 13}) {
            const std::string part = data.substr(offset, len);
            EXPECT_EQ(TCRC32Calc::update(0, part.data(), part.size()), referenceCrc(part))
                << "length " << len << " offset " << offset;
        }
    // A running sum over pieces equals the sum over the whole.
    std::uint32_t crc = 0;
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 % 997 + 1)
        crc = TCRC32Calc::update(crc, data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(crc, referenceCrc(data));
}

TEST(CRC32, FilesGiveTheSumOfTheirBytes)
{
    TempDir dir;
    std::mt19937 rng(9);
    const std::string big = randomBytes(rng, 3 * 256 * 1024 + 77); // several read blocks
    struct Case {
        std::string name, bytes;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"nine.txt", "123456789", 0xCBF43926u},
        {"one", "a", 0xE8B7BE43u},
        {"big.bin", big, referenceCrc(big)},
        {"copy of big \xff\xfe.bin", big, referenceCrc(big)},
    };
    TCRC32Calc calc;
    for (const auto& c : cases) {
        const ReadOnlyFile file(dir.write(c.name, c.bytes));
        ASSERT_TRUE(file.isOpen()) << c.name;
        EXPECT_EQ(calc.calculate(&file), c.crc) << c.name;
        EXPECT_FALSE(calc.busy());
    }
}

TEST(CRC32, RefusedFilesRaiseTheMappingErrors)
{
    TempDir dir;
    dir.mkdir("folder");
    const ReadOnlyFile empty(dir.write("empty.txt"));
    const ReadOnlyFile missing(dir / "missing.txt");
    const ReadOnlyFile folder(dir / "folder");
    const ReadOnlyFile device("/dev/null");
    struct Case {
        const char* what;
        const ReadOnlyFile* file;
        const char* message;
    };
    const Case cases[] = {
        {"no file", nullptr, "Invalid parameters. Could not create file mapping object"},
        {"a file that did not open", &missing, "Invalid parameters. Could not create file mapping object"},
        {"a folder", &folder, "Invalid parameters. Could not create file mapping object"},
        {"an empty file", &empty, "Could not create file mapping object"},
        {"a device of no size", &device, "Could not create file mapping object"},
    };
    TCRC32Calc calc;
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { calc.calculate(c.file); }), c.message) << c.what;
        EXPECT_THROW(calc.calculate(c.file), EFileMappingError) << c.what;
        EXPECT_FALSE(calc.busy()) << c.what;
        EXPECT_EQ(errorOf([&] { TFileMapping m(c.file); }), c.message) << c.what;
    }
    // After the failures the calculator still works.
    const ReadOnlyFile nine(dir.write("nine.txt", "123456789"));
    EXPECT_EQ(calc.calculate(&nine), 0xCBF43926u);
}

TEST(CRC32, MappingShowsTheWholeFile)
{
    TempDir dir;
    const ReadOnlyFile file(dir.write("data.bin", "mapped bytes"));
    TFileMapping mapping(&file);
    ASSERT_EQ(mapping.size(), 12);
    EXPECT_EQ(std::memcmp(mapping.data(), "mapped bytes", 12), 0);
    mapping.unmap();
    EXPECT_EQ(mapping.data(), nullptr);
    EXPECT_NO_THROW(mapping.unmap());
}

TEST(CRC32, BufferSizeKeepsItsBounds)
{
    TCRC32Calc calc;
    EXPECT_EQ(calc.BufferSize(), 4096);
    struct Case {
        int asked, kept;
    };
    const Case cases[] = {{100, 4096},        {65536, 65536}, {4095, 65536}, {1048577, 65536},
                          {1048576, 1048576}, {4096, 4096},   {-1, 4096}};
    for (const auto& c : cases) {
        calc.setBufferSize(c.asked);
        EXPECT_EQ(calc.BufferSize(), c.kept) << c.asked;
    }
}

// A file cut short while its CRC is computed has no CRC: the sum of the
// bytes read so far would pass for one. The calculation is told the file
// could not be read. The file is cut after the first block has been read
// (from the calculator's own between-blocks call), not from another thread
// once busy() turns true: busy() is set before the calculator takes the
// file's size, so a cut from outside could land first and leave a file that
// is simply shorter, whose CRC is then right.
TEST(CRC32, AFileThatShrinksWhileReadCannotBeRead)
{
    TempDir dir;
    const std::string path = dir / "shrinking.bin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4LL * 1024 * 1024), 0);
    const ReadOnlyFile file(path);
    TCRC32Calc calc;
    int blocks = 0;
    const std::string error = errorOf([&] {
        calc.calculate(&file, [&] {
            if (++blocks == 1) {
                EXPECT_EQ(::ftruncate(fd, 4096), 0);
            }
            return true;
        });
    });
    ::close(fd);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(error, "Could not read file " + path);
    EXPECT_FALSE(calc.busy());
}

TEST(CRC32, ABusyCalculatorRefusesMoreWork)
{
    // A large sparse file keeps one calculation running long enough for a
    // second thread to find the calculator busy.
    TempDir dir;
    const std::string path = dir / "sparse.bin";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 64LL * 1024 * 1024), 0);
        ::close(fd);
    }
    const ReadOnlyFile big(path);
    const ReadOnlyFile nine(dir.write("nine.txt", "123456789"));
    TCRC32Calc calc;
    int refusals = 0;
    for (int attempt = 0; attempt < 20 && refusals == 0; ++attempt) {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            calc.calculate(&big);
            done = true;
        });
        while (!calc.busy() && !done) {
        }
        const std::string bufferError = errorOf([&] { calc.setBufferSize(65536); });
        const std::string calcError = errorOf([&] { calc.calculate(&nine); });
        const bool stillBusy = calc.busy();
        worker.join();
        if (stillBusy) {
            EXPECT_EQ(bufferError, "CRC Calc is Busy");
            EXPECT_EQ(calcError, "CRC Calc is Busy");
            ++refusals;
        }
        EXPECT_FALSE(calc.busy());
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(calc.calculate(&nine), 0xCBF43926u);
}
