#pragma once
// File names that rows of text must not break on (a TAB, a line break, a
// carriage return, bytes that are not UTF-8, a long name), and checks of
// what the list windows' clipboard and printed reports make of them.

#include <string>
#include <string_view>
#include <vector>

class GridModel;
class StringGrid;

struct HostileName {
    const char* what;
    std::string name; // a file or folder name's exact bytes, without "/"
};
// The table every list window's clipboard and print test runs through.
const std::vector<HostileName>& hostileNames();

// A cell as the clipboard and the printer show it, in UTF-8: each control
// character as "?", each byte that is not UTF-8 as U+FFFD.
std::string shownCell(std::string_view cell);
// A line as the printer draws it: decoded as DeviceTextPrinter decodes it.
std::string drawnLine(std::string_view line);

// The clipboard's text, decoded: its lines (split at any line break: CR LF
// between rows, and a CR or LF a name would bring), each split into its
// fields at TAB.
std::vector<std::vector<std::string>> clipboardRows();

// Checks a grid report of the grid as a RecordingPrinter kept it: after the
// four heading lines, one line for each row, each cell starting where the
// report's columns put it (the cells before it, each padded to its column's
// width in pixels / 6 characters, or longer when written whole, and a blank)
// counted in the characters the printer draws.
void expectGridPrinted(const std::vector<std::string>& printed, const StringGrid& grid);
// The same for a report of a grid model printed with these column widths.
void expectGridPrinted(const std::vector<std::string>& printed, const GridModel& model,
                       const std::vector<int>& colWidths);
