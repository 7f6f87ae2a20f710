/*
 * Builds the texts that a side-by-side comparison of two files shows, one PairSide per file, and
 * marks which of them differ. DescribePairSide fills a side from a directory entry,
 * CompareValueRows then pairs the eight values of both sides with a flag for each row whose texts
 * differ, and versionListsShown and versionLineDiffers decide how the version lists are drawn. The
 * CRC row stays empty until PairFileCrc has summed both files and setCrcTexts has written the two
 * results, so that row is only flagged after both sums exist.
 */
#include "pairside.h"

#include "crc32calc.h"

#include "core/filehelpers.h"
#include "core/readonlyfile.h"
#include "core/stamps.h"
#include "core/texthelpers.h"
#include "inspect/detailsreport.h"
#include "inspect/versionlines.h"

#include <cstdio>

namespace {

// Date, a blank and time, two blanks and how long ago; "???" when the time
// was not recorded.
std::string dateTimeLine(PackedStamp stamp)
{
    // An empty date text is the signal that no time was recorded; the time and relative parts are
    // then skipped entirely.
    const std::string date = StampDateText(stamp);
    if (date.empty())
        return "???";
    return date + " " + StampTimeText(stamp) + "  " + RelativeDateText(StampToDateTime(stamp));
}

// Date, two blanks and how long ago.
std::string dateLine(PackedStamp stamp)
{
    const std::string date = StampDateText(stamp);
    if (date.empty())
        return "???";
    return date + "  " + RelativeDateText(StampToDateTime(stamp));
}

// From the last "." of the name on, dot included; empty when there is none.
std::string_view extensionOf(std::string_view name)
{
    // rfind takes the last dot, so "a.tar.gz" gives ".gz" and "README" gives an empty view; the
    // view points into name and lives only as long as it does.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

} // namespace

std::string PairSide::path() const
{
    return JoinPath(folder, name);
}

std::string_view PairSide::versionLine(std::size_t i) const
{
    // A past-the-end index yields an empty view rather than failing, so two lists of unequal
    // length can be compared line by line.
    return i < versionLines.size() ? std::string_view(versionLines[i]) : std::string_view();
}

PairSide DescribePairSide(const std::string& folder, const std::string& name, const DirEntry* entry)
{
    PairSide side;
    side.folder = folder;
    side.name = name;
    // Without an entry only name and folder are set and found stays false, so every other row
    // shows empty text.
    if (entry) {
        side.found = true;
        // Passes false where the details report passes true for the same call.
        ListVersionInfo(side.path(), side.versionLines, false);
        side.type = FileTypeDescription(extensionOf(name));
        side.size = FormatThousands(entry->size) + " bytes";
        side.access = dateLine(AccessStamp(*entry));
        side.create = dateTimeLine(CreationStamp(*entry));
        side.modify = dateTimeLine(WriteStamp(*entry));
        side.attributes = attributeText(entry->attr);
    }
    // Guarantees at least one line per side, so a file without version information still shows
    // kNoVersionText.
    if (side.versionLines.empty())
        side.versionLines.emplace_back(kNoVersionText);
    return side;
}

bool versionListsShown(const PairSide& left, const PairSide& right)
{
    // Because DescribePairSide always leaves at least one line, a one-line list is shown only when
    // the other side holds two or more.
    return left.versionLines.size() > 1 || right.versionLines.size() > 1;
}

bool versionLineDiffers(const PairSide& left, const PairSide& right, std::size_t i)
{
    // Example: left has 3 lines and right has 2; at i = 2 the left line is compared with an empty
    // view, so the pair differs. If either side holds just one line, no line is ever flagged.
    return left.versionLines.size() >= 2 && right.versionLines.size() >= 2 &&
           left.versionLine(i) != right.versionLine(i);
}

std::vector<CompareRow> CompareValueRows(const PairSide& left, const PairSide& right)
{
    std::vector<CompareRow> rows;
    // Each row takes copies of the same member from both sides through a pointer to member;
    // differs is plain text inequality, so two empty CRC texts do not colour the row.
    const auto add = [&](const char* label, std::string PairSide::*text) {
        rows.push_back({label, left.*text, right.*text, left.*text != right.*text});
    };
    add("Folder:", &PairSide::folder);
    add("Size:", &PairSide::size);
    add("Type:", &PairSide::type);
    add("Creation date:", &PairSide::create);
    add("Modify date:", &PairSide::modify);
    add("Access date:", &PairSide::access);
    add("Attributes:", &PairSide::attributes);
    add("CRC Value:", &PairSide::crc);
    return rows;
}

std::uint32_t PairFileCrc(TCRC32Calc& calc, const std::string& path, const CrcProgress& progress)
{
    // The file object must outlive calculate, which reads through its address.
    const ReadOnlyFile file(path, true);
    if (!file.isOpen())
        throw ECRC32CalcError("Could not open file " + path);
    return calc.calculate(&file, progress);
}

std::string crcValueText(std::uint32_t crc)
{
    char text[16];
    // Uppercase hex, padded with blanks to eight places: 0xABC gives "     ABC". Sixteen bytes
    // hold the eight digits and the terminator.
    std::snprintf(text, sizeof text, "%8X", static_cast<unsigned>(crc));
    return text;
}

void setCrcTexts(PairSide& left, PairSide& right, std::uint32_t leftCrc, std::uint32_t rightCrc)
{
    // Both sides get the same verdict, so the CRC row is flagged as differing exactly when the two
    // hex values differ.
    const char* verdict = leftCrc == rightCrc ? " file contents are identical" : " file contents differ";
    left.crc = crcValueText(leftCrc) + verdict;
    right.crc = crcValueText(rightCrc) + verdict;
}
