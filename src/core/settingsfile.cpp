#include "settingsfile.h"

#include "core/filehelpers.h"
#include "platform/clock.h"
#include "platform/profilefile.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char kTallySection[] = "Kelvane";
constexpr char kDeletedCount[] = "Ndelete";
constexpr char kDeletedBytes[] = "SizeDelete";
constexpr char kRecycledCount[] = "NWaste";
constexpr char kRecycledBytes[] = "SizeWaste";
constexpr char kDelDate[] = "DelDate";

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::int64_t addToCounter(std::int64_t stored, std::int64_t amount)
{
    if (stored <= 0)
        return amount;
    if (amount > 0 && stored > std::numeric_limits<std::int64_t>::max() - amount)
        return std::numeric_limits<std::int64_t>::max();
    return stored + amount;
}

// The extension of a pattern: from its last "." to the end, or empty when no
// "." follows the last folder or drive separator.
std::string_view patternExtension(std::string_view pattern)
{
    const std::size_t dot = pattern.rfind('.');
    const std::size_t sep = pattern.find_last_of(":/\\");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && sep > dot))
        return {};
    return pattern.substr(dot);
}

// The entry number n of a key spelled "File" + n (as the list writes it),
// else 0.
std::int64_t fileKeyNumber(std::string_view key)
{
    constexpr std::string_view prefix = "file";
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 10)
        return 0;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((key[i] | 0x20) != prefix[i])
            return 0;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.front() < '1' || digits.front() > '9')
        return 0;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The temporary types offer no "*.fts": on this system that is a FITS
// image, astronomers' data, and a default must never offer users' data for
// deletion. Whoever wants it may add it.
std::vector<std::string> defaultPatterns(std::string_view section)
{
    if (section == "TempFiles")
        return {"*.tmp", "*.bak", "*.$$$"};
    return {"*.doc", "*.exe", "*.dll"};
}

} // namespace

std::string settingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the XDG rules say.
    const std::string base = (config && config[0] == '/') ? std::string(config) : homeFolder() + "/.config";
    return base + "/kelvane";
}

std::string settingsPath(std::string_view bareName)
{
    return settingsFolder() + "/" + std::string(bareName);
}

std::string settingsFilePath()
{
    return settingsPath(kSettingsFileName);
}

std::string placementFilePath()
{
    return settingsPath(kPlacementFileName);
}

void AddToDeletionTally(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                        FileSize recycledBytes)
{
    // From the read to the write no other process may change the tally.
    const ProfileLock lock(settingsFilePath());
    const DeletionTally stored = ReadTally();
    ProfileFile::Entries entries = {
        {kDeletedCount, std::to_string(addToCounter(stored.deletedCount, deletedCount))},
        {kDeletedBytes, std::to_string(addToCounter(stored.deletedBytes, deletedBytes))},
        {kRecycledCount, std::to_string(addToCounter(stored.recycledCount, recycledCount))},
        {kRecycledBytes, std::to_string(addToCounter(stored.recycledBytes, recycledBytes))},
    };
    if (stored.delDate == -1)
        entries.emplace_back(kDelDate, std::to_string(static_cast<std::int64_t>(std::floor(Clock::now()))));
    ProfileFile(settingsFilePath()).writeStrings(kTallySection, entries);
}

void ResetTally()
{
    ProfileFile(settingsFilePath())
        .writeStrings(kTallySection, {{kDeletedCount, "-1"},
                                      {kDeletedBytes, "-1"},
                                      {kRecycledCount, "-1"},
                                      {kRecycledBytes, "-1"},
                                      {kDelDate, "-1"}});
}

DeletionTally ReadTally()
{
    const ProfileFile file(settingsFilePath());
    DeletionTally tally;
    tally.deletedCount = file.readInt64(kTallySection, kDeletedCount, -1);
    tally.deletedBytes = file.readInt64(kTallySection, kDeletedBytes, -1);
    tally.recycledCount = file.readInt64(kTallySection, kRecycledCount, -1);
    tally.recycledBytes = file.readInt64(kTallySection, kRecycledBytes, -1);
    tally.delDate = file.readInt64(kTallySection, kDelDate, -1);
    return tally;
}

std::string FileTypeListLine(std::string_view pattern)
{
    return std::string(pattern) + "\t" + FileTypeDescription(patternExtension(pattern));
}

std::vector<std::string> LoadList(std::string_view section)
{
    const ProfileFile file(settingsFilePath());
    const std::int32_t number = file.readInteger(section, "Number", -1);
    std::vector<std::string> lines;
    if (number < 0) {
        for (const std::string& pattern : defaultPatterns(section))
            lines.push_back(FileTypeListLine(pattern));
        return lines;
    }
    // Only the keys File1..FileNumber that are present and not empty make
    // lines, in the order of their numbers. Walking the keys that exist
    // rather than every number up to Number keeps a damaged Number of two
    // billion from freezing the window.
    std::map<std::int64_t, std::string> patterns;
    for (auto& [key, value] : file.readSection(section)) {
        const std::int64_t n = fileKeyNumber(key);
        if (n >= 1 && n <= number && !value.empty())
            patterns.emplace(n, std::move(value));
    }
    for (const auto& [n, pattern] : patterns)
        lines.push_back(FileTypeListLine(pattern));
    return lines;
}

void SaveList(std::string_view section, const std::vector<std::string>& lines)
{
    ProfileFile::Entries entries;
    entries.reserve(lines.size() + 1);
    entries.emplace_back("Number", std::to_string(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        entries.emplace_back("File" + std::to_string(i + 1), lines[i].substr(0, lines[i].find('\t')));
    ProfileFile(settingsFilePath()).writeStrings(section, entries);
}
