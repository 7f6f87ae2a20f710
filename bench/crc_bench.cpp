// CRC-32 speed: the kernel on a buffer in cache, and a whole cached file
// summed the way the calculator does it (reading in blocks) against summing
// it through a fresh memory mapping and against reading it alone.

#include "core/readonlyfile.h"
#include "duplicates/crc32calc.h"
#include "duplicates/filemapping.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 256 MiB. Each file benchmark reports iterations times this as bytes processed, so the written
// file must be exactly this long.
constexpr std::int64_t kFileSize = 256LL * 1024 * 1024;

// A file of random bytes in a temporary folder, removed at exit.
class BenchFile {
public:
    BenchFile()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so tmpl then holds the new folder's name;
        // without a folder there is nothing to measure, hence the abort.
        char tmpl[] = "/tmp/kelvane-crc-bench-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr)
            std::abort();
        dir_ = tmpl;
        path_ = dir_ + "/data.bin";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A fixed seed writes the same bytes on every run, so timings compare across runs.
        std::mt19937_64 rng(1);
        std::vector<std::uint64_t> chunk(1 << 17);
        // Each pass writes 131,072 words of 8 bytes, which is 1 MiB, so 256 passes end exactly at
        // kFileSize.
        for (std::int64_t done = 0; done < kFileSize; done += static_cast<std::int64_t>(chunk.size() * 8)) {
            for (auto& w : chunk)
                w = rng();
            if (::write(fd, chunk.data(), chunk.size() * 8) != static_cast<ssize_t>(chunk.size() * 8))
                std::abort();
        }
        ::close(fd);
    }
    ~BenchFile()
    {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

// The function-local static builds the file on the first call from any benchmark and deletes it at
// exit. BM_CrcKernel never calls this, so running it alone writes no file.
const BenchFile& benchFile()
{
    static BenchFile file;
    return file;
}

void BM_CrcKernel(benchmark::State& state)
{
    // The buffer size comes from Arg below: 64 bytes, 4 KiB or 1 MiB.
    std::vector<unsigned char> data(static_cast<size_t>(state.range(0)));
    std::mt19937 rng(2);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    for (auto _ : state)
        benchmark::DoNotOptimize(TCRC32Calc::update(0, data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CrcKernel)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_CrcFileCalculator(benchmark::State& state)
{
    const ReadOnlyFile file(benchFile().path());
    TCRC32Calc calc;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc.calculate(&file));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_CrcFileCalculator)->Unit(benchmark::kMillisecond);

void BM_CrcFileMapped(benchmark::State& state)
{
    const ReadOnlyFile file(benchFile().path());
    for (auto _ : state) {
        // The mapping is made and dropped inside the loop, so its setup and teardown are part of
        // the timed cost.
        TFileMapping mapping(&file);
        benchmark::DoNotOptimize(TCRC32Calc::update(0, mapping.data(), static_cast<size_t>(mapping.size())));
        mapping.unmap();
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_CrcFileMapped)->Unit(benchmark::kMillisecond);

void BM_ReadFileOnly(benchmark::State& state)
{
    const ReadOnlyFile file(benchFile().path());
    const auto block = std::make_unique<unsigned char[]>(256 * 1024);
    for (auto _ : state) {
        std::int64_t offset = 0;
        ssize_t got = 0;
        // pread keeps its own offset and stops at end of file (0) or on error (-1); 256 KiB blocks
        // take 1,024 reads per pass.
        while ((got = ::pread(file.handle(), block.get(), 256 * 1024, offset)) > 0)
            offset += got;
        benchmark::DoNotOptimize(offset);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
