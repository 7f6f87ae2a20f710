/*
 * Keeps the folders of the PATH variable in upper case so that a folder can be checked against
 * them without regard to ASCII case. GetSearchPath must run before IsOnSearchPath finds anything,
 * since the list starts empty.
 */
#include "app/searchpath.h"

#include <algorithm>
#include <cstdlib>

std::vector<std::string> SearchPathList;

namespace {

// Paths are bytes: only ASCII letters fold, so names in other scripts keep
// their exact bytes.
std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

} // namespace

std::vector<std::string> SplitSearchPath(std::string_view path)
{
    std::vector<std::string> elements;
    const std::string upper = upperAscii(path);
    std::string_view rest = upper;
    // Splits at each colon and keeps empty elements between colons: "a::b" gives "A", "" and "B",
    // while a trailing colon adds nothing because the empty rest is skipped.
    for (auto colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':')) {
        elements.emplace_back(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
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
