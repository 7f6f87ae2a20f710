#pragma once
// The texts of the tray menu's entries, from what the desktop folder and the
// drive map give.

#include "platform/fsentry.h"

#include <QString>
#include <string>
#include <string_view>

// A desktop file's entry: the name up to its first ".", or the whole name
// when it has none (a blank entry could not be told from the others, and
// names without a dot are everyday here). An "&" shows as itself rather
// than taking a shortcut letter from "&About", "&Drives" or "E&xit"; a
// control character (a tab would start the shortcut column) shows as a
// blank; bytes that are not UTF-8 show as replacement characters.
QString DesktopCaption(std::string_view fileName);

// A drive's entry: the first two characters of its entry text (letter and
// colon), two blanks, the free bytes over 1,000,000 truncated, and "MB":
// "c:  523MB". Free space that could not be read (negative) shows "0MB".
std::string DriveCaption(std::string_view entryText, FileSize freeBytes);
