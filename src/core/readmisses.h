#pragma once
// What a scan could not read: a folder it could not list, an entry of a
// folder it could not look at, a file whose contents it could not read.
// Each is named with the system's reason, so that the user knows what the
// results leave out; a disk with very many of them keeps the first kNamed
// and only counts the rest, so that memory stays small. What is gone since
// it was listed is no miss: nothing of it is left to read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ReadMisses {
public:
    static constexpr size_t kNamed = 4096;

    struct Miss {
        std::string path;
        int error; // the errno value
    };

    void add(std::string path, int error);
    // The misses of a folder's listing, named by their names in the folder
    // ("" for the folder itself), as paths.
    void addIn(std::string_view folder, const ReadMisses& inFolder);
    void add(const ReadMisses& other);
    void clear();

    bool empty() const { return count_ == 0; }
    size_t count() const { return count_; }
    // The first misses, in the order they came.
    const std::vector<Miss>& named() const { return named_; }
    // Those past the first kNamed.
    size_t unnamed() const { return count_ - named_.size(); }

    // The system's text for an error: "Permission denied".
    static std::string reason(int error);
    // "Could not read PATH: REASON", or with more than one "Could not read N
    // files or folders, the first PATH: REASON"; empty without misses.
    std::string statusText() const;

private:
    std::vector<Miss> named_;
    size_t count_ = 0;
};

// A scan's status line followed by what it could not read, if anything.
std::string withMisses(const std::string& status, const ReadMisses& misses);
