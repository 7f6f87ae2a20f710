#pragma once
// TRAYLINE.INI: whether the first-run help messages are still to be shown.

#include <string>

// The folder of TRAYLINE.INI, decided once at start: beside the program
// when that folder is writable, else configHome/trayline32, so that a
// system-wide install does not greet its users at every start.
std::string TraylineIniFolder(const std::string& programFolder, const std::string& configHome);

// Reads "Visible" in section "Help" (an integer; absent, unreadable or not
// an integer reads as true), then writes it as 0. Every read or write error
// is swallowed: an unwritable place only means the messages come again at
// the next start. Returns the value read.
bool TakeHelpVisible(const std::string& iniFolder);
