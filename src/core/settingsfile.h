#pragma once
// The program's settings: kelvane.ini (the deletion tally, the lists of file
// types, window places) and kelvane95 (the date range window's place), in the
// user's settings folder $XDG_CONFIG_HOME/kelvane (~/.config/kelvane when the
// variable is unset). Nothing is kept in memory: every operation opens the
// file, reads or writes, and is done, so the file is the only copy.
//
// Writes throw ProfileWriteError ("Unable to write to <path>") when the
// system refuses them; the caller shows it in the standard error box.

#include "platform/fsentry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kSettingsFileName[] = "kelvane.ini";
inline constexpr char kPlacementFileName[] = "kelvane95";

// The folder is looked up at every call, so a changed XDG_CONFIG_HOME counts.
std::string settingsFolder();
// A file of the settings folder named by its bare name.
std::string settingsPath(std::string_view bareName);
std::string settingsFilePath();
std::string placementFilePath();

// The running tally of section "Kelvane"; -1 means not counted yet. Sizes
// and counts are stored as 64-bit decimal numbers: the text format holds
// them, and a 2 GiB total must not wrap.
struct DeletionTally {
    std::int64_t deletedCount = -1;  // Ndelete
    FileSize deletedBytes = -1;      // SizeDelete
    std::int64_t recycledCount = -1; // NWaste
    FileSize recycledBytes = -1;     // SizeWaste
    std::int64_t delDate = -1;       // DelDate: whole day number the counting began
};

// Adds to the four counters (a counter at 0 or below starts afresh from the
// amount; a sum past the 64-bit range stays at the largest value) and stamps
// DelDate with today when it is not set. All five keys land in one write.
void AddToDeletionTally(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                        FileSize recycledBytes);
// Writes -1 into all five keys.
void ResetTally();
DeletionTally ReadTally();

// A file-type list line: the pattern, a TAB and the description of the
// pattern's file type ("*.tmp" -> "*.tmp\tTMP File").
std::string FileTypeListLine(std::string_view pattern);
// The list of a section ("TempFiles", "Include", "Exclude"): its stored
// patterns as list lines, or the section's defaults when it was never saved.
std::vector<std::string> LoadList(std::string_view section);
// Stores each line's pattern (the text before its first TAB) as File1..FileN
// and N as Number, in one write.
void SaveList(std::string_view section, const std::vector<std::string>& lines);
