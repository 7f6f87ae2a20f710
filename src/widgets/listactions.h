#pragma once
// Small actions the list windows share: the drive letters of a report's
// title, the clipboard report, running a listed file, and "Mark all".

#include <functional>
#include <string>
#include <vector>

class DriveCheckList;
class MarkedFiles;
class StringGrid;
struct ListedFile;

// Each ticked drive's letter followed by one blank, in list order ("C D ");
// in upper case when asked, else as the list shows it.
std::string TickedDriveLetters(const DriveCheckList& drives, bool upperCase);

// Puts the lines on the clipboard, separated by CR LF. Each line's cells
// are written with AppendCell (core/texthelpers.h), as kelvane-cli writes
// its rows: a name holding a TAB or a line break is one cell of one line.
void CopyLinesToClipboard(const std::vector<std::string>& lines);

// Opens an existing file with the desktop's program for it; "Couldn't run "
// and the path in the error box when that fails. A file that is gone does
// nothing.
void RunListedFile(const std::string& path);

// Whether path names an existing entry that is not a folder.
bool ListedFileExists(const std::string& path);

// "Mark all": marks rows 1 to lastRow in one column of the grid and adds
// the files they list to the marks, with one repaint and one lookup pass
// over all of them rather than one per row.
void MarkAllRows(StringGrid& grid, int col, int lastRow, MarkedFiles& marks,
                 const std::function<ListedFile(int row)>& fileOf);
