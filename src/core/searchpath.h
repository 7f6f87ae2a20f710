#pragma once
// The folders of the program search path, which the quick clean uses to flag
// temporary files lying in a folder programs are started from.
//
// SearchPathList holds the elements of PATH in upper case, in their order and
// exactly as written there: no separator is added or removed, so "/usr/bin/"
// and "/usr/bin" are different entries. Linux has no system folders to add.

#include <string>
#include <string_view>
#include <vector>

extern std::vector<std::string> SearchPathList;

// Fills SearchPathList afresh from the PATH environment variable (empty when
// PATH is unset).
void GetSearchPath();

// The elements of a PATH value, upper-cased: split at every ':', the element
// after the last ':' kept only when it is not empty.
std::vector<std::string> SplitSearchPath(std::string_view path);

// True when the folder, compared without regard to case, equals an entry of
// SearchPathList exactly; a trailing '/' counts as a character.
bool IsOnSearchPath(std::string_view folder);
