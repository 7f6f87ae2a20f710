#pragma once
// The result lines of the duplicate and hog scan: which fields a line holds
// in which order (the layout follows from the mode and the match criterion),
// its match key, and its cells in the result grid. Lines are kept in a
// LineStore: names and sizes as the line's own texts, folders, dates, times
// and types as numbers into tables that hold each text once. lineText gives
// the TAB-separated form the user sees on the clipboard.

#include "linestore.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The tables of a scan's lines. Dates and times are few (a day or two
// seconds of a day each), so their numbers take two bytes.
enum LineTable : int { kDateTable, kTimeTable, kFolderTable, kTypeTable };
std::vector<LineStore::Table> lineTables();

// The slots of the lines of a mode and criterion, and the column each slot
// holds. A hog line's path is its folder's slot followed by the name's (the
// name then starts with the path delimiter where the folder does not end in
// one).
struct LineLayout {
    std::vector<LineStore::Slot> parts;
    std::vector<DupColumn> columns;
};
LineLayout lineLayout(bool duplicateMode, int criterion);

using LineFields = std::array<std::string_view, LineStore::kMaxSlots>;

// The key fields of a line under a criterion. Fields are compared one by one,
// never run together: "x1" of 23 bytes and "x" of 123 bytes are different
// files even though their names and sizes spell the same text.
struct MatchKey {
    std::array<std::string_view, 4> fields;
    int count = 0;
};
MatchKey stripPath(const LineFields& fields, int criterion);
// Equal after ASCII letters are turned to upper case, byte by byte.
bool sameMatchKey(const MatchKey& a, const MatchKey& b);

// The fields of a line in grid column order: the seven duplicate columns
// whatever the criterion's layout, or the six hog fields as they stand.
// Returns the number of columns.
int gridCells(const LineFields& fields, bool duplicateMode, int criterion, std::array<std::string_view, 7>& cells);

// The line with its fields separated by TAB, each control character in a
// field as "?" (AppendCell), so a name holding a TAB or a line break keeps
// the line one line of its fields.
std::string lineText(const LineStore::Line& line);
