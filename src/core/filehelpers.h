#pragma once
// Shared helpers over entries, file types and drives.

#include "platform/fsentry.h"

#include <string>
#include <string_view>
#include <vector>

// 1 for "." and "..", 0 for another folder, 2 for a file.
int EntryKind(const DirEntry& entry);

// The description of a file type, ext given with its dot (".txt"). "*." gives
// "No extension"; an unregistered extension without "*" gives ".xyz" ->
// "XYZ File"; an empty one gives "".
std::string FileTypeDescription(std::string_view ext);

// The descriptions of the registered extensions, each once, sorted: what a
// column of file types makes room for.
std::vector<std::string> RegisteredTypeDescriptions();

// Clears list; adds "*.*" first when withAll; then "*" + each registered
// extension of 1 to 4 characters, sorted without regard to case.
void FillRegisteredExtensions(std::vector<std::string>& list, bool withAll);

// Whether the drive letter is mapped and its root can be queried. Throws
// std::invalid_argument("Not a valid drive ID") for a character that is not
// a letter.
bool IsDriveValid(char letter);

// The lines of a drive check list (DriveMap::entryText of each drive, in map
// order) and the index of the current drive (-1 when none).
struct DriveLines {
    std::vector<std::string> lines;
    int current = -1;
};
DriveLines DriveCheckListLines();
