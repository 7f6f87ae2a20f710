#pragma once
// Reads a few kilobytes at given places of many files at once: a batch of
// files is opened and read with one call into the system (io_uring), which
// on a machine where each call is dear costs far less than an open, a read
// and a close per file. It only reads what needs no waiting: a file whose
// bytes are not all in the page cache is left to the caller, who reads it
// the ordinary way, as is a FIFO or a device put in a listed file's place
// (never read here: they refuse the check before the reads, or a read
// without waiting). Nothing checks that a file is still the one listed:
// callers use these bytes only to rule files out, and check the identity
// of those they keep.

#include "fsentry.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

class EdgeReader {
public:
    static constexpr size_t kBatch = 32;
    // Places read in one file.
    static constexpr size_t kParts = 2;
    // Requests for one file: it is opened, checked, then each part read.
    static constexpr size_t kSteps = 2 + kParts;

    struct Part {
        FileSize offset = 0;
        size_t length = 0; // 0: no such part
        char* buffer = nullptr;
    };
    struct Job {
        int folderFd = -1;
        std::string name;
        std::array<Part, kParts> parts;
        bool read = false; // set by readBatch: every part read whole
    };

    EdgeReader();
    ~EdgeReader();
    EdgeReader(const EdgeReader&) = delete;
    EdgeReader& operator=(const EdgeReader&) = delete;

    // False where the system has no io_uring (or refuses it): readBatch
    // then reads nothing.
    bool available() const { return ring_ != nullptr; }

    // Reads the parts of jobs[0..count) (count at most kBatch), setting
    // each job's read. When stop turns true it gives up as soon as the
    // system lets go of the buffers.
    void readBatch(std::array<Job, kBatch>& jobs, size_t count, const std::atomic<bool>& stop);

private:
    using Results = std::array<std::array<int, kSteps>, kBatch>;
    size_t queue(const Job& job, size_t slot, int openFlags);
    void await(size_t pending, Results& results, const std::atomic<bool>& stop);

    struct Ring;
    std::unique_ptr<Ring> ring_;
};
