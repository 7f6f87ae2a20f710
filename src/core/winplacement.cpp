/*
 * Stores and restores a window's placement as one settings value. parse and format walk the same
 * ordered list of ten fields, while read and write go through a ProfileFile at the path and
 * section that filePath and sectionName derive from possibly empty names.
 */
#include "winplacement.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <array>

namespace {

constexpr char kDefaultFileName[] = "WinPlace.INI";
constexpr char kDelimiter = ' ';

// The fields in the order they are stored.
std::array<int WindowPlacementRecord::*, 10> fields()
{
    using R = WindowPlacementRecord;
    // Both parse and format iterate this list, so its order alone fixes the stored order of the
    // numbers.
    return {&R::flags, &R::showCmd, &R::minX, &R::minY, &R::maxX, &R::maxY, &R::left, &R::top, &R::right, &R::bottom};
}

} // namespace

WindowPlacementRecord WindowPlacementRecord::parse(std::string_view text)
{
    WindowPlacementRecord record;
    std::size_t pos = 0;
    for (int WindowPlacementRecord::*field : fields()) {
        // Text "5 6" fills flags and showCmd; after the last number pos passes the end and the
        // loop stops, leaving the other eight at their defaults.
        if (pos > text.size())
            break;
        const std::size_t end = std::min(text.find(kDelimiter, pos), text.size());
        if (const auto value = ProfileFile::toInteger(text.substr(pos, end - pos)))
            record.*field = *value;
        pos = end + 1;
    }
    return record;
}

std::string WindowPlacementRecord::format() const
{
    std::string text;
    // Every number, the last included, is followed by the delimiter.
    for (int WindowPlacementRecord::*field : fields())
        text += std::to_string(this->*field) + kDelimiter;
    return text;
}

std::optional<WindowPlacementRecord> WindowPlacementRecord::read(std::string_view fileName, std::string_view section,
                                                                 std::string_view identifier)
{
    const std::optional<std::string> value = ProfileFile(filePath(fileName)).find(sectionName(section), identifier);
    if (!value)
        return std::nullopt;
    return parse(*value);
}

void WindowPlacementRecord::write(std::string_view fileName, std::string_view section,
                                  std::string_view identifier) const
{
    ProfileFile(filePath(fileName)).writeString(sectionName(section), identifier, format());
}

std::string WindowPlacementRecord::filePath(std::string_view fileName)
{
    return settingsPath(fileName.empty() ? std::string_view(kDefaultFileName) : fileName);
}

std::string WindowPlacementRecord::sectionName(std::string_view section)
{
    if (!section.empty())
        return std::string(section);
    // The program's path in the local file-name encoding names the default section.
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}
