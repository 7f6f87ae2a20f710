#pragma once
// What the pair comparison shows of each of its two files, as the texts of
// its labels and version list, and the comparison of the two sides: which
// values differ (the window colours them), the CRC-32 of both files and
// whether their contents are identical. The comparison window and
// kelvane-cli compare show exactly these texts.

#include "platform/fsentry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TCRC32Calc;

struct PairSide {
    std::string name;                      // the group box caption: the row's "Filename" cell
    std::string folder;                    // lblFolder: the row's "Folder" cell
    bool found = false;                    // false: the path names nothing, only name and folder are filled
    std::string size;                      // lblSizeBytes: "1,234 bytes"
    std::string type;                      // lblType
    std::string create;                    // lblCreate: date, time, two blanks, how long ago; "???" when not recorded
    std::string modify;                    // lblModify
    std::string access;                    // lblAccess: date, two blanks, how long ago
    std::string attributes;                // lblAttributes: " ReadOnly Archive"
    std::string crc;                       // lblCRC: empty until the CRC values are computed
    std::vector<std::string> versionLines; // without tabs; never empty

    // Folder and name joined: the file this side shows.
    std::string path() const;
    // The version line at position i; empty past the list's end.
    std::string_view versionLine(std::size_t i) const;
};

// The text of the version list of a file without version information.
inline constexpr char kNoVersionText[] = "Extended profile absent";

// The side for the file folder/name; entry is its lookup (by lstat), or
// nullptr when the path names nothing, which leaves every value but the
// name and folder empty. Reads the file for its version information.
PairSide DescribePairSide(const std::string& folder, const std::string& name, const DirEntry* entry);

// Whether the window shows the version lists: either holds more than one line.
bool versionListsShown(const PairSide& left, const PairSide& right);
// Whether the version lines at position i are drawn on aqua: both lists hold
// at least two lines and the lines there differ (a missing line counts as
// empty).
bool versionLineDiffers(const PairSide& left, const PairSide& right, std::size_t i);

// One value row of the comparison: the caption label, the two texts, and
// whether the window colours them (the texts differ).
struct CompareRow {
    const char* label;
    std::string left, right;
    bool differs;
};
// The eight value rows in the window's order: folder, size, type, creation,
// modify, access, attributes, CRC.
std::vector<CompareRow> CompareValueRows(const PairSide& left, const PairSide& right);

// Called between the blocks of a CRC-32 calculation; returning false
// abandons it.
using CrcProgress = std::function<bool()>;

// The CRC-32 of the file a side shows. Only a regular file is read, reached
// without following a symbolic link: anything else fails with "Could not open
// file " + path (a link's own details are shown, so its target's bytes must
// not be summed under them, and a device could be endless). Throws the
// calculator's errors otherwise (an empty file: "Could not create file
// mapping object"), and ECRC32CalcAborted when progress says stop.
std::uint32_t PairFileCrc(TCRC32Calc& calc, const std::string& path, const CrcProgress& progress = {});

// "%8X" of the value.
std::string crcValueText(std::uint32_t crc);
// Fills both CRC texts: each value, then " file contents are identical" when
// they are equal, " file contents differ" when not.
void setCrcTexts(PairSide& left, PairSide& right, std::uint32_t leftCrc, std::uint32_t rightCrc);
