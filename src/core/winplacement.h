#pragma once
// The remembered place of a window: ten numbers stored as one settings value,
// each followed by a blank, in the order flags, show state, minimised x and
// y, maximised x and y, normal left, top, right and bottom ("0 1 -1 -1 -1 -1
// 10 20 500 400 "). Right and bottom lie just outside the window, so the
// width is right - left.
//
// A record lives in a file of the settings folder named by its bare name
// ("kelvane.ini", "kelvane95"; "WinPlace.INI" when none is named), in a
// section (the full path of the running program when none is named), under
// an identifier (the window's name).

#include <optional>
#include <string>
#include <string_view>

struct WindowPlacementRecord {
    static constexpr int showNormal = 1;
    static constexpr int showMinimized = 2;
    static constexpr int showMaximized = 3;

    int flags = 0;
    int showCmd = showNormal;
    int minX = 0, minY = 0;
    int maxX = 0, maxY = 0;
    int left = 0, top = 0, right = 0, bottom = 0;

    // Up to ten numbers, each ending at the next blank (the last one may end
    // at the end of the text). A number that is missing or unreadable is 0,
    // the show state 1.
    static WindowPlacementRecord parse(std::string_view text);
    std::string format() const;
    // Only a record with a normal rectangle of some width places a window.
    bool hasNormalRect() const { return left < right; }

    // The record stored under the identifier, or nullopt when there is none.
    static std::optional<WindowPlacementRecord> read(std::string_view fileName, std::string_view section,
                                                     std::string_view identifier);
    // Throws ProfileWriteError when the file cannot be written.
    void write(std::string_view fileName, std::string_view section, std::string_view identifier) const;

    // Where the defaults lead: the full path of the file, and the section.
    static std::string filePath(std::string_view fileName);
    static std::string sectionName(std::string_view section);
};
