#pragma once
// Small actions the list windows share: the drive letters of a report's
// title, the clipboard report, and running a listed file.

#include <string>
#include <vector>

class DriveCheckList;

// Each ticked drive's letter followed by one blank, in list order ("C D ");
// in upper case when asked, else as the list shows it.
std::string TickedDriveLetters(const DriveCheckList& drives, bool upperCase);

// Puts the lines on the clipboard, separated by CR LF.
void CopyLinesToClipboard(const std::vector<std::string>& lines);

// Opens an existing file with the desktop's program for it; "Couldn't run "
// and the path in the error box when that fails. A file that is gone does
// nothing.
void RunListedFile(const std::string& path);

// Whether path names an existing entry that is not a folder.
bool ListedFileExists(const std::string& path);
