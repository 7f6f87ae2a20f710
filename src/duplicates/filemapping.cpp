/*
 * Maps an open read-only file whole into memory. mappableSize checks the stream and reads the size
 * from fstat, and the constructor maps exactly that many bytes read-only and shared. unmap or the
 * destructor releases the mapping once.
 */
#include "filemapping.h"

#include "core/readonlyfile.h"

#include <sys/mman.h>
#include <sys/stat.h>

FileSize TFileMapping::mappableSize(const ReadOnlyFile* stream)
{
    if (stream == nullptr || !stream->isOpen())
        throw EFileMappingError("Invalid parameters. Could not create file mapping object");
    struct stat st {};
    // A size of zero or less is refused as well, so an empty file throws here before mmap is asked
    // for a zero-length mapping.
    if (::fstat(stream->handle(), &st) != 0 || st.st_size <= 0)
        throw EFileMappingError("Could not create file mapping object");
    return st.st_size;
}

TFileMapping::TFileMapping(const ReadOnlyFile* stream) : size_(mappableSize(stream))
{
    void* view = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, stream->handle(), 0);
    if (view == MAP_FAILED)
        throw EFileMappingError("Could not map file");
    data_ = static_cast<const unsigned char*>(view);
}

TFileMapping::~TFileMapping()
{
    if (data_ != nullptr)
        ::munmap(const_cast<unsigned char*>(data_), static_cast<size_t>(size_));
}

void TFileMapping::unmap()
{
    if (data_ == nullptr)
        return;
    const int rc = ::munmap(const_cast<unsigned char*>(data_), static_cast<size_t>(size_));
    // Cleared before the result is checked, so even after a failed munmap the destructor does not
    // unmap a second time.
    data_ = nullptr;
    if (rc != 0)
        throw EFileMappingError("Could not unmap file");
}
