#pragma once
// A read-only view of a whole open file in memory, unmapped when the object
// goes. Its checks decide which files can be checksummed at all: no file, or
// an empty one, is refused with the messages below.

#include "platform/fsentry.h"

#include <stdexcept>

class ReadOnlyFile;

// Raised when a file cannot be mapped or unmapped.
class EFileMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFileMapping {
public:
    // Throws EFileMappingError: "Invalid parameters. Could not create file
    // mapping object" without an open file, "Could not create file mapping
    // object" for an empty file or one of no size, "Could not map file".
    explicit TFileMapping(const ReadOnlyFile* stream);
    // Unmaps quietly when unmap() was not called.
    ~TFileMapping();
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;

    // Throws EFileMappingError("Could not unmap file") when that fails.
    void unmap();

    const unsigned char* data() const { return data_; }
    FileSize size() const { return size_; }

    // The checks made before mapping, with the same errors: the size of the
    // file that would be mapped. For readers that read instead of mapping.
    static FileSize mappableSize(const ReadOnlyFile* stream);

private:
    const unsigned char* data_ = nullptr;
    FileSize size_ = 0;
};
