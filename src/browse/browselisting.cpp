/*
 * Reads one folder's entries through the directory lister, sorts the names without regard to case,
 * and writes each file as a grid row. FillBrowseGrid looks each name up again, so a name that no
 * longer looks up gets no row, and each written row's tag ties it to the identity recorded for it.
 */
#include "browselisting.h"

#include "core/filehelpers.h"
#include "core/gridmodel.h"
#include "core/stamps.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/dirlist.h"
#include "platform/namepattern.h"

#include <algorithm>
#include <unordered_map>

namespace {

std::vector<std::string> sortedNames(const std::string& folder, const NamePattern& pattern, int mask, int wanted)
{
    std::vector<std::string> names;
    listDirectory(folder, pattern, mask, [&](const DirEntry& entry) {
        // Comparing the directory bit with wanted keeps only files when wanted is 0 and only
        // folders when it is faDirectory.
        if ((entry.attr & faDirectory) == wanted)
            names.push_back(entry.name);
    });
    // Equal names keep their listing order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lessWithoutCase(a, b); });
    return names;
}

} // namespace

std::vector<std::string> ListedFiles(const std::string& folder, const std::string& wildcard)
{
    // Mask 0 asks for no special attribute: plain files only.
    return sortedNames(folder, NamePattern(wildcard, NamePattern::Lists::SemicolonSeparated), 0, 0);
}

std::vector<std::string> SubFolders(const std::string& folder)
{
    // faDirectory as the mask lets folders through the lister, and wanted then keeps only them.
    return sortedNames(folder, NamePattern("*.*"), faDirectory, faDirectory);
}

BrowseFill FillBrowseGrid(GridModel& grid, const std::string& folder, const std::vector<std::string>& names)
{
    BrowseFill fill;
    grid.setRowCount(1); // drops the old rows with their marks
    grid.setRowCount(static_cast<int>(names.size()) + 1);
    // A folder holds few extensions; ask for each description once.
    std::unordered_map<std::string, std::string> types;
    DirEntry entry;
    for (const std::string& name : names) {
        // A name that no longer looks up with this mask, which leaves out the directory bit, gets
        // no row and no identity.
        if (!lookupEntry(JoinPath(folder, name), faAnyFile & ~faDirectory, entry))
            continue;
        const PackedStamp written = WriteStamp(entry);
        const size_t dot = name.rfind('.');
        // The extension keeps its dot and comes from the last one: "a.tar.gz" gives ".gz", and a
        // name without a dot gets an empty type without asking for a description.
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        auto type = types.find(ext);
        if (type == types.end())
            type = types.emplace(ext, ext.empty() ? std::string() : FileTypeDescription(ext)).first;
        const std::string date = StampDateText(written);
        const std::string time = StampTimeText(written);
        const std::string access = StampDateText(AccessStamp(entry));
        const std::string size = FormatThousands(entry.size);
        ++fill.rowsWritten;
        grid.setRow(fill.rowsWritten, {date, time, access, size, name, type->second});
        fill.identities.push_back(entry.identity());
        // Tags start at 1: the first row written gets tag 1, which points to identities[0].
        grid.setTag(fill.rowsWritten, static_cast<std::uint32_t>(fill.identities.size()));
        fill.total += entry.size;
    }
    // With no row written the count becomes 2, leaving one empty data row below the header.
    grid.setRowCount(std::max(2, fill.rowsWritten + 1));
    return fill;
}
