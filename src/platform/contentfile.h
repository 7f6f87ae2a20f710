#pragma once
// A listed file opened again to read its contents, only while it still is
// the file that was listed: a regular file (never a FIFO or a device, which
// could block or never end), reached without following a link in its last
// part, on the same device and inode, with the same size and modification
// time. Reads never go past the listed size, so a file that grows is read
// as it was listed and one that shrinks reads short.

#include "fsentry.h"

#include <cstddef>
#include <string>

class ContentFile {
public:
    // Check isOpen(): a file that cannot be opened, or is no longer the
    // listed one, leaves the object closed.
    ContentFile(const std::string& path, const FileIdentity& listed);
    ~ContentFile();
    ContentFile(const ContentFile&) = delete;
    ContentFile& operator=(const ContentFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    FileSize size() const { return size_; }

    // Reads exactly n bytes at offset; false on an error or a short read.
    bool readAt(FileSize offset, char* buffer, size_t n) const;

    // Tells the system that the file will be read from start to end, so it
    // reads ahead, and that bytes read need not stay cached: a scan of a
    // large disk should not push the user's working set out of memory.
    void adviseSequential() const;
    void dropCached(FileSize offset, FileSize length) const;

private:
    int fd_ = -1;
    FileSize size_ = 0;
};
