/*
 * Sorts an entry into folder, file or dot entry, describes file types through FileTypes, lists
 * registered extensions, and checks or lists drives through DriveMap; each function keeps no state
 * between calls.
 */
#include "filehelpers.h"

#include "platform/drives.h"
#include "platform/filetypes.h"

#include <algorithm>
#include <stdexcept>
#include <sys/statvfs.h>

int EntryKind(const DirEntry& entry)
{
    // Checked before the attribute, so the dot entries never count as folders.
    if (entry.name == "." || entry.name == "..")
        return 1;
    return (entry.attr & faDirectory) ? 0 : 2;
}

std::string FileTypeDescription(std::string_view ext)
{
    if (ext == "*.")
        return "No extension";
    const FileTypeInfo& info = FileTypes::lookup(ext);
    if (!info.description.empty())
        return info.description;
    if (!info.className.empty())
        return info.className;
    // Reached only when the type has neither a description nor a class name: a wildcard pattern
    // such as "*.*" then gives an empty text.
    if (ext.empty() || ext.find('*') != std::string_view::npos)
        return {};
    // Drops the leading dot and upper-cases ASCII letters, so ".txt" gives "TXT File".
    std::string text(ext.substr(1));
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text + " File";
}

std::vector<std::string> RegisteredTypeDescriptions()
{
    std::vector<std::string> types;
    for (const std::string& ext : FileTypes::registeredExtensions())
        types.push_back(FileTypeDescription(ext));
    // Sorted by bytes before unique, which removes only neighbouring repeats.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

void FillRegisteredExtensions(std::vector<std::string>& list, bool withAll)
{
    list.clear();
    if (withAll)
        list.emplace_back("*.*");
    for (const std::string& ext : FileTypes::registeredExtensions())
        list.push_back("*" + ext);
}

bool IsDriveValid(char letter)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z')
        throw std::invalid_argument("Not a valid drive ID");
    const std::optional<Drive> drive = DriveMap::find(upper);
    struct statvfs vfs {};
    // A mapped drive still counts as invalid when statvfs on its root fails.
    return drive && statvfs(drive->root.c_str(), &vfs) == 0;
}

DriveLines DriveCheckListLines()
{
    DriveLines out;
    const std::vector<Drive> drives = DriveMap::drives();
    const std::optional<Drive> current = DriveMap::current();
    for (const Drive& d : drives) {
        // current stays -1 when no drive's letter matches.
        if (current && d.letter == current->letter)
            out.current = static_cast<int>(out.lines.size());
        out.lines.push_back(DriveMap::entryText(d));
    }
    return out;
}
