#pragma once
// The readable text of any file: runs of ASCII letters, digits and spaces,
// one per line, as the file viewer's strings view shows them. Blocks of 2048
// bytes are scanned on their own, so a run that crosses a block boundary is
// two runs, and a run still open at the end of a block is dropped.

#include <functional>
#include <string>
#include <string_view>

// How an extract ended: ok, or the message the window shows in its error box.
struct ExtractResult {
    bool ok = true;
    std::string message;
};

using StringsSink = std::function<void(std::string_view line)>;

// Only regular files are read, and at most the size they had when opened:
// a device or FIFO would never end. Anything else gives "Could not open
// file <source>".
//
// Hands every line ExtractStringsToFile would write to sink, in order. A run
// is a line when it has more than minLen and at most maxLen + 1 characters
// and differs from the line before. Throws std::runtime_error when reading
// fails after the source is open.
ExtractResult ExtractStrings(const std::string& source, int minLen, int maxLen, const StringsSink& sink);

// Writes those lines to target (created or emptied). A source that cannot be
// opened gives "Could not open file <source>" and no target; failures once
// the target is open throw std::runtime_error.
ExtractResult ExtractStringsToFile(const std::string& source, const std::string& target, int minLen, int maxLen);
