#pragma once
// Opening files with the desktop's programs: the one part of the platform
// layer that needs Qt's GUI module, kept apart so that the command-line tool
// loads none of it.

#include <string>

// Opens a file or folder with the desktop's registered program
// (QDesktopServices::openUrl; a relative path is taken from the current
// folder). Returns 33 on success and 2 on failure.
int openWithDesktop(const std::string& path);
