#include "markedfiles.h"

#include "platform/dirlist.h"
#include "texthelpers.h"

#include <algorithm>

void MarkedFiles::toggle(const std::string& path, bool marking)
{
    DirEntry entry;
    if (lookupEntry(path, faAnyFile & ~faDirectory, entry)) {
        count_ += marking ? 1 : -1;
        bytes_ += marking ? entry.size : -entry.size;
    }
    if (marking)
        paths_.push_back(path);
    else if (const auto it = std::find(paths_.begin(), paths_.end(), path); it != paths_.end())
        paths_.erase(it);
}

void MarkedFiles::clear()
{
    paths_.clear();
    count_ = 0;
    bytes_ = 0;
}

std::string MarkedFiles::totalsText() const
{
    return std::to_string(count_) + " files " + FormatThousands(bytes_) + " bytes";
}

std::string MarkedFiles::statusText() const
{
    return "Marked for deletion: " + totalsText();
}
