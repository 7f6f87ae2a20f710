#include "contentfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

ContentFile::ContentFile(const std::string& path, const FileIdentity& listed)
{
    // Non-blocking, so that a FIFO put in the file's place does not wait for
    // a writer before the check below turns it away.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    struct stat st {};
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == listed.device &&
                      st.st_ino == listed.inode && st.st_size == listed.size && st.st_mtim.tv_sec == listed.writeTime &&
                      static_cast<std::uint32_t>(st.st_mtim.tv_nsec) == listed.writeTimeNs;
    if (!same) {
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
    size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

void ContentFile::adviseSequential() const
{
    if (fd_ >= 0)
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void ContentFile::dropCached(FileSize offset, FileSize length) const
{
    if (fd_ >= 0)
        ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}
