/*
 * Pulls runs of ASCII letters, digits and spaces out of a regular file and hands each qualifying
 * run to a sink: the caller's, or a buffered writer to a target file. Both public functions check
 * the source, then share scanRuns, which reads at most the size recorded at opening.
 */
#include "extractstrings.h"

#include "readonlyfile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr size_t kBlockSize = 2048;

[[noreturn]] void throwIoError(const char* what, const std::string& path)
{
    throw std::runtime_error(std::string(what) + path + ": " + std::strerror(errno));
}

bool isRunByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

void scanRuns(const ReadOnlyFile& file, int minLen, int maxLen, const StringsSink& sink)
{
    // With minLen 4 and maxLen 6, longest is 7, so runs of 5 to 7 characters are kept.
    const long long minimum = minLen;
    const long long longest = static_cast<long long>(maxLen) + 1;
    std::array<char, kBlockSize> block{};
    std::string run;
    // Kept across blocks, so equal qualifying runs in a row give one line even when shorter runs
    // lie between them.
    std::string lastWritten;
    // No more than the file held when it was opened: a file that grows
    // while it is read (a log being written) still ends.
    std::int64_t left = file.openedSize();
    while (left > 0) {
        const size_t want = left < static_cast<std::int64_t>(block.size()) ? static_cast<size_t>(left) : block.size();
        const ssize_t got = ::read(file.handle(), block.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwIoError("Could not read file ", file.path());
        // The file ended before its opened size, and what was found stands.
        if (got == 0)
            return;
        left -= got;
        // The run's length goes on counting once its text stops growing, so
        // a run too long for a line is told from one that just fits.
        long long length = 0;
        // Reset per block, which is why no run spans two blocks and a run still open at a block's
        // end is never given.
        run.clear();
        for (ssize_t k = 0; k < got; ++k) {
            const char c = block[static_cast<size_t>(k)];
            if (isRunByte(c)) {
                // Length stops at longest + 1: with longest 7, a run of 10 ends at length 8 and is
                // dropped.
                if (length < longest)
                    run += c;
                if (length <= longest)
                    ++length;
                continue;
            }
            if (length > minimum && length <= longest && run != lastWritten) {
                sink(run);
                lastWritten = run;
            }
            run.clear();
            length = 0;
        }
    }
}

// The target text file, written through a buffer; every failure throws.
class TargetFile {
public:
    explicit TargetFile(const std::string& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0)
            throwIoError("Could not create file ", path_);
    }
    // Closes only a descriptor that close() has not taken, so a throw mid-scan still releases it.
    ~TargetFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    void writeLine(std::string_view line)
    {
        buffer_.append(line);
        buffer_ += '\n';
        if (buffer_.size() >= std::size_t{64} * 1024)
            flush();
    }

    void close()
    {
        flush();
        // Cleared first so the destructor never closes it again, even when this close fails.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throwIoError("Could not write file ", path_);
    }

private:
    void flush()
    {
        size_t done = 0;
        // write may take fewer bytes than asked, so the loop resumes from done and retries after
        // EINTR.
        while (done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwIoError("Could not write file ", path_);
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
};

ExtractResult cannotOpen(const std::string& source)
{
    return {false, "Could not open file " + source};
}

} // namespace

ExtractResult ExtractStrings(const std::string& source, int minLen, int maxLen, const StringsSink& sink)
{
    const ReadOnlyFile file(source);
    if (!file.isOpen() || !file.isRegular())
        return cannotOpen(source);
    scanRuns(file, minLen, maxLen, sink);
    return {};
}

ExtractResult ExtractStringsToFile(const std::string& source, const std::string& target, int minLen, int maxLen)
{
    const ReadOnlyFile file(source);
    if (!file.isOpen() || !file.isRegular())
        return cannotOpen(source);
    // Created only after the source check, so a bad source leaves no target.
    TargetFile out(target);
    scanRuns(file, minLen, maxLen, [&out](std::string_view line) { out.writeLine(line); });
    out.close();
    return {};
}
