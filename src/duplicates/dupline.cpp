/*
 * Arranges the fields of a result line for each match criterion and derives from them the key that
 * decides which lines belong together. The duplicate layouts put the criterion's main field first,
 * and kKeys names key fields by their position in that layout. stripPath copies those fields out
 * and sameMatchKey compares two keys. gridCells puts a line's fields back into fixed grid columns,
 * and lineText turns a stored line into tab-separated text.
 */
#include "dupline.h"

#include "core/texthelpers.h"
#include "platform/asciicase.h"

#include <algorithm>

namespace {

using Layout = std::array<DupColumn, kDupColumns>;

constexpr Layout kLayoutA{DupColumn::Name,   DupColumn::Size,   DupColumn::Date, DupColumn::Time,
                          DupColumn::Access, DupColumn::Folder, DupColumn::Type};
constexpr Layout kLayoutB{DupColumn::Size,   DupColumn::Name,   DupColumn::Date, DupColumn::Time,
                          DupColumn::Access, DupColumn::Folder, DupColumn::Type};
constexpr Layout kLayoutC{DupColumn::Type, DupColumn::Date,   DupColumn::Time,  DupColumn::Name,
                          DupColumn::Size, DupColumn::Access, DupColumn::Folder};

const Layout& layoutOf(int criterion)
{
    // Criteria 0 to 2 lead with the name, 3 to 5 and the content criterion lead with the size, and
    // the rest lead with the type.
    if (criterion <= 2)
        return kLayoutA;
    return criterion <= 5 || criterion == kContentCriterion ? kLayoutB : kLayoutC;
}

// Key fields of each criterion, numbered from 1 as in the line.
struct KeyFields {
    std::array<int, 4> fields;
    int count;
};
// Positions refer to the layout layoutOf gives the same criterion: for size and type, positions 1
// and 7 in the size-first layout are Size and Type.
constexpr std::array<KeyFields, kAllCriteria> kKeys{{
    {{1}, 1},          // Filename only
    {{1, 2}, 2},       // Filename and size
    {{1, 2, 3, 4}, 4}, // Filename, size and modify date/time
    {{1}, 1},          // Size only
    {{1, 3, 4}, 3},    // Size and modify date/time
    {{1, 7}, 2},       // Size and type
    {{1, 2, 3}, 3},    // Type and modify date/time
    {{1}, 1},          // Same contents: equal sizes first
}};

} // namespace

std::vector<LineStore::Table> lineTables()
{
    std::vector<LineStore::Table> tables(4);
    // The date and time tables take width 2; the folder and type tables keep the default.
    tables[kDateTable].width = 2;
    tables[kTimeTable].width = 2;
    return tables;
}

LineLayout lineLayout(bool duplicateMode, int criterion)
{
    LineLayout layout;
    if (duplicateMode) {
        const Layout& columns = layoutOf(criterion);
        layout.columns.assign(columns.begin(), columns.end());
    } else {
        // Outside duplicate mode the order is fixed and begins with the size.
        layout.columns = {DupColumn::Size,   DupColumn::Date, DupColumn::Time, DupColumn::Access,
                          DupColumn::Folder, DupColumn::Name, DupColumn::Type};
    }
    for (const DupColumn column : layout.columns) {
        LineStore::Slot slot;
        switch (column) {
        case DupColumn::Date:
        case DupColumn::Access:
            // Access dates share the date table with modify dates.
            slot.table = kDateTable;
            break;
        case DupColumn::Time:
            slot.table = kTimeTable;
            break;
        case DupColumn::Folder:
            slot.table = kFolderTable;
            break;
        case DupColumn::Type:
            slot.table = kTypeTable;
            break;
        case DupColumn::Name:
            // Only in duplicate mode does the name begin a field of its own.
            slot.startsField = duplicateMode;
            break;
        case DupColumn::Size:
            break;
        }
        layout.parts.push_back(slot);
    }
    return layout;
}

MatchKey stripPath(const LineFields& fields, int criterion)
{
    // A criterion out of range takes the first or last entry instead of reading past the table.
    const KeyFields& k = kKeys[static_cast<size_t>(std::clamp(criterion, 0, kAllCriteria - 1))];
    MatchKey key;
    key.count = k.count;
    for (int i = 0; i < k.count; ++i)
        key.fields[static_cast<size_t>(i)] = fields[static_cast<size_t>(k.fields[static_cast<size_t>(i)] - 1)];
    return key;
}

bool sameMatchKey(const MatchKey& a, const MatchKey& b)
{
    if (a.count != b.count)
        return false;
    for (size_t i = 0; i < static_cast<size_t>(a.count); ++i) {
        const std::string_view x = a.fields[i];
        const std::string_view y = b.fields[i];
        // Fields compare without regard to case, so README and readme give one key.
        if (!equalWithoutCase(x, y))
            return false;
    }
    return true;
}

int gridCells(const LineFields& fields, bool duplicateMode, int criterion, std::array<std::string_view, 7>& cells)
{
    if (!duplicateMode) {
        // Outside duplicate mode the first kHogColumns fields pass through in their stored order.
        std::copy(fields.begin(), fields.begin() + kHogColumns, cells.begin());
        return kHogColumns;
    }
    const Layout& layout = layoutOf(criterion);
    for (size_t i = 0; i < layout.size(); ++i)
        cells[static_cast<size_t>(layout[i])] = fields[i];
    return kDupColumns;
}

std::string_view typeWithoutMarker(std::string_view cell)
{
    // A type ending in the hard-link marker shows without it; other types come back unchanged.
    return cell.ends_with(kHardLinkMarker) ? cell.substr(0, cell.size() - kHardLinkMarker.size()) : cell;
}

std::string lineText(const LineStore::Line& line)
{
    const std::string fields = line.text();
    std::string text;
    text.reserve(fields.size());
    size_t start = 0;
    // Each separator ends a cell; the text after the last one (the whole line when there is none)
    // becomes the final cell, with no tab after it.
    for (size_t sep = fields.find(kFieldSep); sep != std::string::npos; sep = fields.find(kFieldSep, start)) {
        AppendCell(text, std::string_view(fields).substr(start, sep - start));
        text += '\t';
        start = sep + 1;
    }
    AppendCell(text, std::string_view(fields).substr(start));
    return text;
}
