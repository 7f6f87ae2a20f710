#pragma once
// The files marked for deletion in a list window: their full paths in
// marking order, with the count and bytes of those that existed when they
// were marked, ready for the confirm-and-delete dialog.

#include "platform/fsentry.h"

#include <string>
#include <vector>

class MarkedFiles {
public:
    // Marks or unmarks path. The path is listed (or unlisted) whether the
    // file exists or not; only a file that exists now counts, with its size.
    void toggle(const std::string& path, bool marking);
    void clear();

    const std::vector<std::string>& paths() const { return paths_; }
    int count() const { return count_; }
    FileSize bytes() const { return bytes_; }

    // "2 files 1,234 bytes"
    std::string totalsText() const;
    // "Marked for deletion: 2 files 1,234 bytes"
    std::string statusText() const;

private:
    std::vector<std::string> paths_;
    int count_ = 0;
    FileSize bytes_ = 0;
};
