#pragma once
// A listed file opened again to read its contents, only while it still is
// the file that was listed: a regular file (never a FIFO or a device, which
// could block or never end), reached without following a link in its last
// part, with the identity it was listed with (device and inode, size,
// modification and change times). Reads never go past the listed size, so
// a file that grows is read as it was listed and one that shrinks reads
// short. Paths longer than the system takes whole are followed by steps
// (see PathAt), so that no listed file drops out for its depth.

#include "fsentry.h"
#include "listedremoval.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

class ContentFile {
public:
    // Check isOpen(): a file that cannot be opened, or is no longer the
    // listed one, leaves the object closed.
    ContentFile(const std::string& path, const FileIdentity& listed);
    // The file name in an open folder (see openFolderToRead): many files of
    // one folder are opened without looking up the folder's path each time.
    ContentFile(int folderFd, const char* name, const FileIdentity& listed);
    ~ContentFile();
    ContentFile(const ContentFile&) = delete;
    ContentFile& operator=(const ContentFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    FileSize size() const { return size_; }
    // Why the file could not be opened or the last read failed: an errno
    // value; 0 while nothing failed, and for a file that is gone or no
    // longer the listed one (nothing of it is left to read).
    int error() const { return error_; }

    // Reads exactly n bytes at offset; false on an error or a short read.
    bool readAt(FileSize offset, char* buffer, size_t n) const;
    // The same for reads through whole files: what was not in the page
    // cache before is dropped from it after the read, so a scan of a large
    // disk does not push the user's working set out of memory, while what
    // was cached (the user's working set, among others) stays.
    bool readPassing(FileSize offset, char* buffer, size_t n) const;

    // Tells the system that the file will be read from start to end, so it
    // reads ahead.
    void adviseSequential() const;

private:
    void take(int fd, const FileIdentity& listed);

    // Keeps the errno of a read that failed (got < 0).
    void noteError(ssize_t got) const;

    int fd_ = -1;
    FileSize size_ = 0;
    mutable int error_ = 0;
};

// A folder opened to reach its files by name (links on the way followed
// while the path fits whole: each file's identity is checked when it is
// opened). Invalid on failure.
FdHandle openFolderToRead(const std::string& folder);
