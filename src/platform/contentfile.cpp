#include "contentfile.h"

#include "dirlist.h"
#include "pathsteps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Non-blocking, so that a FIFO put in the file's place does not wait for a
// writer before the identity check turns it away.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

int openRetrying(int folderFd, const char* name, int flags)
{
    int fd = -1;
    do
        fd = ::openat(folderFd, name, flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reading leaves the access time as it was where the system allows it (the
// user owns the file): comparing contents is not a use of the file, and the
// files-accessed tool must not find every scanned file accessed today.
int openForReading(int folderFd, const char* name)
{
    const int fd = openRetrying(folderFd, name, kOpenFlags | O_NOATIME);
    return fd < 0 && errno == EPERM ? openRetrying(folderFd, name, kOpenFlags) : fd;
}

// Reads n bytes at offset, as many as there are; -1 on an error.
ssize_t preadFully(int fd, char* buffer, size_t n, off_t offset)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, buffer + done, n - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

ContentFile::ContentFile(const std::string& path, const FileIdentity& listed)
{
    const PathAt at(path);
    if (at.valid())
        take(openForReading(at.folder(), at.name()), listed);
    else
        error_ = goneSinceListed(errno) ? 0 : errno;
}

ContentFile::ContentFile(int folderFd, const char* name, const FileIdentity& listed)
{
    take(openForReading(folderFd, name), listed);
}

void ContentFile::take(int fd, const FileIdentity& listed)
{
    if (fd < 0) {
        error_ = goneSinceListed(errno) ? 0 : errno;
        return;
    }
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) != 0 || !S_ISREG(st.stx_mode) ||
        !(identityOfStatx(st) == listed)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = listed.size;
}

ContentFile::~ContentFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ContentFile::readAt(FileSize offset, char* buffer, size_t n) const
{
    if (fd_ < 0 || offset < 0 || offset > size_ || static_cast<FileSize>(n) > size_ - offset)
        return false;
    const ssize_t got = preadFully(fd_, buffer, n, static_cast<off_t>(offset));
    noteError(got);
    return got == static_cast<ssize_t>(n);
}

// A short read is a file that shrank since it was listed: no error.
void ContentFile::noteError(ssize_t got) const
{
    if (got < 0)
        error_ = errno;
}

bool ContentFile::readPassing(FileSize offset, char* buffer, size_t n) const
{
    if (fd_ < 0 || offset < 0 || offset > size_ || static_cast<FileSize>(n) > size_ - offset)
        return false;
    // What the cache holds comes first, without waiting for the disk.
    size_t cached = 0;
    while (cached < n) {
        iovec part{buffer + cached, n - cached};
        const ssize_t got =
            ::preadv2(fd_, &part, 1, static_cast<off_t>(offset) + static_cast<off_t>(cached), RWF_NOWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        cached += static_cast<size_t>(got);
    }
    if (cached == n)
        return true;
    const off_t rest = static_cast<off_t>(offset) + static_cast<off_t>(cached);
    const ssize_t got = preadFully(fd_, buffer + cached, n - cached, rest);
    noteError(got);
    if (got != static_cast<ssize_t>(n - cached))
        return false;
    ::posix_fadvise(fd_, rest, static_cast<off_t>(n - cached), POSIX_FADV_DONTNEED);
    return true;
}

void ContentFile::adviseSequential() const
{
    if (fd_ >= 0)
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FdHandle openFolderToRead(const std::string& folder)
{
    const PathAt at(folder);
    int fd = -1;
    if (at.valid()) {
        do
            fd = ::openat(at.folder(), at.name(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    }
    return FdHandle(fd);
}
