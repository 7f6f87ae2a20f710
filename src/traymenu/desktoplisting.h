#pragma once
// The desktop's file list as the tray menu shows it: plain files only (by
// lstat, so no folders, links, FIFOs, sockets or devices, and nothing whose
// name begins with "."), read-only files included, sorted with ASCII letters
// folded and ties in byte order. Names keep the exact bytes the folder gave.

#include <string>
#include <vector>

class DesktopListing {
public:
    explicit DesktopListing(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& names() const { return names_; }
    // The full path of the i-th name.
    std::string path(std::size_t i) const;

    // Lists the folder afresh. A folder that is missing or cannot be read
    // lists nothing; it is looked for again at the next read.
    void reread();

private:
    std::string folder_;
    std::vector<std::string> names_;
};
