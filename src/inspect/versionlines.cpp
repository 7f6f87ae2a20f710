#include "versionlines.h"

#include "platform/versioninfo.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

struct VersionKey {
    const char* key;
    const char* label;
};

constexpr VersionKey kKeys[] = {
    {"CompanyName", "Company: "},
    {"FileDescription", "File description: "},
    {"FileVersion", "File version: "},
    {"InternalName", "Internal name: "},
    {"LegalCopyright", "Copyright: "},
    {"LegalTrademarks", "Trademarks: "},
    {"OriginalFilename", "Original filename: "},
    {"PrivateBuild", "Private build info: "},
    {"ProductName", "Product name: "},
    {"ProductVersion", "Product version: "},
    {"SpecialBuild", "Special build info: "},
};

// The value without leading blanks. Control characters inside it (a file
// can hold anything) become blanks, so that one value stays one line of a
// list or a printed report.
std::string cleanValue(std::string value)
{
    std::size_t start = 0;
    while (start < value.size() && static_cast<unsigned char>(value[start]) <= ' ')
        ++start;
    value.erase(0, start);
    for (char& c : value)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
            c = ' ';
    return value;
}

} // namespace

void ListVersionInfo(const std::string& path, std::vector<std::string>& list, bool tabs)
{
    list.clear();
    const auto info = VersionInfo::fromFile(path);
    if (!info)
        return;
    const auto translations = info->translations();
    if (translations.empty())
        return;
    char name[16];
    std::snprintf(name, sizeof name, "%4.4x%4.4x", translations.front().language, translations.front().codePage);
    // Files often name one language in their translation table and keep their
    // strings under another; when the named table is absent, the first table
    // the file has is read instead.
    std::string tableName = name;
    const auto tables = info->stringTables();
    const auto sameName = [&](const std::string& t) { return t.size() == 8 && strncasecmp(t.c_str(), name, 8) == 0; };
    if (!tables.empty() && std::none_of(tables.begin(), tables.end(), sameName))
        tableName = tables.front();
    const std::string table = "\\StringFileInfo\\" + tableName + "\\";
    const std::string s = tabs ? "\t" : "";
    for (const VersionKey& k : kKeys) {
        const std::string separator = std::string(k.key) == "LegalCopyright" ? s + s : s;
        list.push_back(k.label + separator + cleanValue(info->queryString(table + std::string(k.key)).value_or("")));
    }
}
