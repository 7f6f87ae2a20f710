#pragma once
// Which files a statistics run counts: all of them, only those of the listed
// types, or all but those. The list holds type lines ("*.doc" TAB its
// description); only the extension of each line's pattern matters.

#include <string>
#include <string_view>
#include <vector>

struct TTypeSelection {
    enum class Mode { selectAll, selectInclude, selectExclude };

    TTypeSelection() = default;
    TTypeSelection(Mode selectMode, std::vector<std::string> typeLines);

    Mode mode() const { return mode_; }
    // PickList2: the selected type lines, in order.
    const std::vector<std::string>& lines() const { return lines_; }

    // Whether a file of this name is counted.
    bool isThisSelected(std::string_view name) const;

private:
    Mode mode_ = Mode::selectAll;
    std::vector<std::string> lines_;
    std::vector<std::string> extensions_; // extractExtension of each line
};

// The extension a type line stands for: the text from its second character
// up to the character before its first TAB, in lower case ("*.doc\tWord" ->
// ".doc"). Only patterns of a star, a dot and an extension can match a file.
std::string extractExtension(std::string_view line);
