#pragma once
// The result lines of the duplicate and hog scan: which fields a line holds
// in which order (the layout follows from the mode and the match criterion),
// building a line, its match key, and its cells in the result grid. Lines are
// kept with their fields separated by kFieldSep (see LineStore); lineText
// gives the TAB-separated form the user sees on the clipboard.

#include <array>
#include <string>
#include <string_view>

inline constexpr char kFieldSep = '\0';

// The seven columns of the duplicate grid, in grid order.
enum class DupColumn { Name, Size, Date, Time, Access, Folder, Type };
inline constexpr int kDupColumns = 7;
inline constexpr int kHogColumns = 6;
// The seven criteria that match on names, sizes, dates and types (0 to 6),
// then "Same contents" (7), which matches files byte for byte.
inline constexpr int kMatchCriteria = 7;
inline constexpr int kContentCriterion = kMatchCriteria;
inline constexpr int kAllCriteria = kMatchCriteria + 1;

// Ends the type cell of a row whose file has other names (hard links):
// deleting this name alone wins no space back.
inline constexpr std::string_view kHardLinkMarker = " (hard link)";
// The type cell without the marker, as the criteria compare it.
std::string_view typeWithoutMarker(std::string_view cell);

// The texts of one found file.
struct FileTexts {
    std::string_view name, size, date, time, access, folder, type;
};

// Appends the duplicate-mode line of the criterion (0 to 7) to out.
void formatDupLine(std::string& out, const FileTexts& file, int criterion);
// Appends the hog line: size, date, time, access, path, type.
void formatHogLine(std::string& out, const FileTexts& file);

// The key fields of a line under a criterion. Fields are compared one by one,
// never run together: "x1" of 23 bytes and "x" of 123 bytes are different
// files even though their names and sizes spell the same text.
struct MatchKey {
    std::array<std::string_view, 4> fields;
    int count = 0;
};
MatchKey stripPath(std::string_view line, int criterion);
// Equal after ASCII letters are turned to upper case, byte by byte.
bool sameMatchKey(const MatchKey& a, const MatchKey& b);

// The fields of a stored line in grid column order: the seven duplicate
// columns whatever the criterion's layout, or the six hog fields as they
// stand. Returns the number of columns.
int gridCells(std::string_view line, bool duplicateMode, int criterion, std::array<std::string_view, 7>& cells);

// The line with its fields separated by TAB.
std::string lineText(std::string_view line);
