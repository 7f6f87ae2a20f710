#pragma once
// The CRC-32 of a whole file, which tells the pair comparison whether two
// files hold the same bytes. Standard CRC-32: reflected polynomial
// 0xEDB88320, starting at 0xFFFFFFFF, complemented at the end, so
// "123456789" gives 0xCBF43926.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

class ReadOnlyFile;

// Raised when the calculator is asked for work while it is busy, or a read fails.
class ECRC32CalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the caller's progress callback abandons a calculation.
class ECRC32CalcAborted : public ECRC32CalcError {
public:
    using ECRC32CalcError::ECRC32CalcError;
};

class TCRC32Calc {
public:
    // The CRC-32 of the whole open file. Throws ECRC32CalcError("CRC Calc is
    // Busy") while another calculation runs, and the EFileMappingError of
    // TFileMapping for a file it would refuse (an empty file gives "Could
    // not create file mapping object"). Not busy afterwards in every case.
    // betweenBlocks, when given, is called after each block read, so that a
    // window can answer during a long file; when it returns false the
    // calculation stops with ECRC32CalcAborted.
    std::uint32_t calculate(const ReadOnlyFile* stream, const std::function<bool()>& betweenBlocks = {});

    bool busy() const { return busy_; }

    // Kept for the settings of the component; the file calculation does not
    // use it. Values outside 4096 to 1,048,576 are ignored; changing it while
    // busy throws "CRC Calc is Busy".
    int BufferSize() const { return bufferSize_; }
    void setBufferSize(int bytes);

    // Continues a CRC-32 over more bytes: update(0, all bytes) is the CRC of
    // all bytes, update(update(0, a), b) the CRC of a followed by b.
    static std::uint32_t update(std::uint32_t crc, const void* data, std::size_t size);

private:
    std::atomic<bool> busy_{false};
    int bufferSize_ = 4096;
};
