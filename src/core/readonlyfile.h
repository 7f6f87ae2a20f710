#pragma once
// A file opened for reading with a plain POSIX open on its byte path, shared
// with other readers and writers, and closed when the object goes. The
// strings extract and the CRC-32 calculator read through it.

#include <cstdint>
#include <string>

class ReadOnlyFile {
public:
    // Check isOpen(): a file that cannot be opened leaves the object closed.
    // With regularOnly, only a regular file opens, and a symbolic link in
    // the path's last part is not followed.
    explicit ReadOnlyFile(const std::string& path, bool regularOnly = false);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Whether it is a regular file, and its size when it was opened.
    bool isRegular() const { return regular_; }
    std::int64_t openedSize() const { return size_; }
    int handle() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
    bool regular_ = false;
    std::int64_t size_ = 0;
};
