#pragma once
// The version lines of a program file, as the details window and the pair
// comparison list them: eleven keys in a fixed order, each as its label, a
// separator and the value.

#include <string>
#include <vector>

// Clears list and fills it with the eleven lines, or leaves it empty when
// the file has no version information or no translation table. With tabs,
// the separator is a tab ("Copyright: " is followed by two), else nothing.
void ListVersionInfo(const std::string& path, std::vector<std::string>& list, bool tabs);
