#pragma once
// The files marked for deletion in a list window: each with its full path
// and its identity as the scan listed it, in marking order, with their count
// and bytes, ready for the confirm-and-delete dialog (which removes a file
// only while it still is the listed one).

#include "platform/fsentry.h"

#include <string>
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
    void clear();

    const std::vector<ListedFile>& files() const { return files_; }
    // Their paths, in marking order.
    std::vector<std::string> paths() const;
    int count() const { return count_; }
    FileSize bytes() const { return bytes_; }

    // "2 files 1,234 bytes"
    std::string totalsText() const;
    // "Marked for deletion: 2 files 1,234 bytes"
    std::string statusText() const;

private:
    std::vector<ListedFile> files_;
    int count_ = 0;
    FileSize bytes_ = 0;
};
