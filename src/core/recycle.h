#pragma once
// The recycle bin: the desktop's trash, reached through GIO. A file sent
// there can be restored from the desktop's file manager; no question is
// asked and nothing is shown, and a file whose name the bin already holds
// is kept under a new name.

#include <string>

// True when the file (or link, or folder) went to the recycle bin.
bool sendToRecycleBin(const std::string& path);
// The same, for callers that go on whatever happens.
void RecycleOneFile(const std::string& path);
