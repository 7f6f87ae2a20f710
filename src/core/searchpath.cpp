/*
 * GetSearchPath fills SearchPathList with PATH's elements upper-cased; it must run before
 * IsOnSearchPath, which upper-cases a folder and compares it with each element exactly.
 */
#include "core/searchpath.h"
#include "platform/asciicase.h"

#include <algorithm>
#include <cstdlib>

std::vector<std::string> SearchPathList;

namespace {} // namespace

std::vector<std::string> SplitSearchPath(std::string_view path)
{
    std::vector<std::string> elements;
    const std::string upper = upperAscii(path);
    std::string_view rest = upper;
    for (auto colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':')) {
        elements.emplace_back(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    // Empty elements between colons stay, so "a::b" gives "A", "", "B"; only an empty element
    // after the last colon is dropped.
    if (!rest.empty())
        elements.emplace_back(rest);
    return elements;
}

void GetSearchPath()
{
    const char* path = std::getenv("PATH");
    SearchPathList = SplitSearchPath(path ? path : "");
}

bool IsOnSearchPath(std::string_view folder)
{
    const std::string upper = upperAscii(folder);
    return std::find(SearchPathList.begin(), SearchPathList.end(), upper) != SearchPathList.end();
}
