/*
 * Holds a folder path and the names of its plain files; reread refills the names, and path joins
 * the folder with one of them.
 */
#include "traymenu/desktoplisting.h"

#include "platform/asciicase.h"
#include "platform/dirlist.h"

#include <algorithm>

std::string DesktopListing::path(std::size_t i) const
{
    // A folder that already ends in the delimiter, such as the root, gets no second one.
    if (!folder_.empty() && folder_.back() == kPathDelim)
        return folder_ + names_.at(i);
    return folder_ + kPathDelim + names_.at(i);
}

void DesktopListing::reread()
{
    names_.clear();
    // Mask 0 asks for no special attribute: plain files only.
    listDirectory(folder_, NamePattern("*.*"), 0, [this](const DirEntry& e) { names_.push_back(e.name); });
    std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
        if (lessWithoutCase(a, b))
            return true;
        // Names that differ only in case fall back to byte order, so "README" sorts before
        // "readme".
        return !lessWithoutCase(b, a) && a < b;
    });
}
