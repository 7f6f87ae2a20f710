#pragma once
// The files marked for deletion in a list window: each with its full path
// and its identity as the scan listed it, in marking order, with their count
// and bytes, ready for the confirm-and-delete dialog (which removes a file
// only while it still is the listed one).

#include "platform/fsentry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A file as a list window listed it.
struct ListedFile {
    std::string path;
    FileIdentity identity;
};

class MarkedFiles {
public:
    // Marks or unmarks a listed file (unmarking finds it by path). The file
    // is listed (or unlisted) whether it exists or not; only a file that
    // exists now counts, with its size now.
    void toggle(const ListedFile& file, bool marking);
    // Marks many files at once, as marking each in turn would: "Mark all"
    // over a million rows looks them up on every processor.
    void mark(std::vector<ListedFile> files);
    void clear();

    const std::vector<ListedFile>& files() const { return *files_; }
    // The same list, shared as it is now: later marking changes a copy, so
    // the deletion confirmation reads it without copying a million files.
    std::shared_ptr<const std::vector<ListedFile>> snapshot() const { return files_; }
    // Their paths, in marking order.
    std::vector<std::string> paths() const;
    int count() const { return count_; }
    // What deleting them wins back: a file with other names (hard links)
    // counts only when every one of its names is marked.
    FileSize bytes() const { return bytes_; }
    // Whether a marked file has a name that is not marked, listed or not (a
    // hard link elsewhere): deleting the marked names leaves its bytes on the
    // disk under that name. False for a file not marked.
    bool keepsAnotherName(const FileIdentity& file) const;

    // "2 files 1,234 bytes"
    std::string totalsText() const;
    // "Marked for deletion: 2 files 1,234 bytes"
    std::string statusText() const;

private:
    // Each marked file by device and inode: how many of its names are
    // marked, whether that is every name, and what it adds to bytes_ (its
    // size once every name is).
    struct Marks {
        std::int64_t marked = 0;
        bool everyName = false;
        FileSize counted = 0;
    };
    // What marking needs of a file as it is now.
    struct Found {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        FileSize size = 0;
        std::uint64_t links = 1;
    };
    static Found lookUp(const std::string& path);
    void count(const Found& file, bool marking);
    struct ObjectHash {
        size_t operator()(const std::pair<dev_t, ino_t>& key) const noexcept
        {
            return std::hash<std::uint64_t>()(key.second * 0x9E3779B97F4A7C15ull ^ key.first);
        }
    };
    // The list to change: a copy of it while a snapshot is out.
    std::vector<ListedFile>& editableFiles();

    std::unordered_map<std::pair<dev_t, ino_t>, Marks, ObjectHash> byObject_;
    std::shared_ptr<std::vector<ListedFile>> files_ = std::make_shared<std::vector<ListedFile>>();
    int count_ = 0;
    FileSize bytes_ = 0;
};
