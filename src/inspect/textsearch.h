#pragma once
// Finds a byte string in a file of any size, forward or backward, with or
// without regard to case (ASCII letters folded, as everywhere in the tools).
// The file is read in large blocks; candidates are found by a fast scan for
// the pattern's rarest byte and then compared whole.

#include "filepager.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextSearch {
public:
    static constexpr std::size_t kBlockBytes = 1 << 20;

    // blockBytes: how much one read of the file takes.
    TextSearch(std::string_view pattern, bool matchCase, std::size_t blockBytes = kBlockBytes);

    // The first match that starts at or after from.
    std::optional<FileSize> findForward(FilePager& pager, FileSize from);
    // The last match that starts before `before`.
    std::optional<FileSize> findBackward(FilePager& pager, FileSize before);

    // The same within one buffer (offsets into it), for tests and callers
    // that hold the bytes already.
    std::optional<std::size_t> findIn(std::string_view hay) const;
    std::optional<std::size_t> findLastIn(std::string_view hay) const;

private:
    bool matchesAt(const char* p) const;

    std::string pattern_;
    bool matchCase_;
    std::size_t anchor_ = 0;                  // index of the rarest byte in the pattern
    unsigned char anchorA_ = 0, anchorB_ = 0; // its two cases (equal when none)
    std::size_t blockBytes_;
    std::vector<char> buffer_;
};
