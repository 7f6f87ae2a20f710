#include "dupline.h"

#include "platform/asciicase.h"
#include "platform/fsentry.h"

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
    if (criterion <= 2)
        return kLayoutA;
    return criterion <= 5 || criterion == kContentCriterion ? kLayoutB : kLayoutC;
}

// Key fields of each criterion, numbered from 1 as in the line.
struct KeyFields {
    std::array<int, 4> fields;
    int count;
};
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

std::string_view textOf(const FileTexts& f, DupColumn c)
{
    switch (c) {
    case DupColumn::Name:
        return f.name;
    case DupColumn::Size:
        return f.size;
    case DupColumn::Date:
        return f.date;
    case DupColumn::Time:
        return f.time;
    case DupColumn::Access:
        return f.access;
    case DupColumn::Folder:
        return f.folder;
    case DupColumn::Type:
        return f.type;
    }
    return {};
}

// Splits a stored line into at most `count` fields (the last one keeps the
// rest); returns how many there are.
template <size_t N> int splitFields(std::string_view line, std::array<std::string_view, N>& fields, size_t count = N)
{
    size_t n = 0;
    size_t start = 0;
    while (n + 1 < count) {
        const size_t sep = line.find(kFieldSep, start);
        if (sep == std::string_view::npos)
            break;
        fields[n++] = line.substr(start, sep - start);
        start = sep + 1;
    }
    fields[n++] = line.substr(start);
    return static_cast<int>(n);
}

} // namespace

void formatDupLine(std::string& out, const FileTexts& file, int criterion)
{
    const Layout& layout = layoutOf(criterion);
    for (size_t i = 0; i < layout.size(); ++i) {
        if (i > 0)
            out += kFieldSep;
        out.append(textOf(file, layout[i]));
    }
}

void formatHogLine(std::string& out, const FileTexts& file)
{
    for (std::string_view s : {file.size, file.date, file.time, file.access}) {
        out.append(s);
        out += kFieldSep;
    }
    out.append(file.folder);
    if (file.folder.empty() || file.folder.back() != kPathDelim)
        out += kPathDelim;
    out.append(file.name);
    out += kFieldSep;
    out.append(file.type);
}

MatchKey stripPath(std::string_view line, int criterion)
{
    const KeyFields& k = kKeys[static_cast<size_t>(std::clamp(criterion, 0, kAllCriteria - 1))];
    // Only as far as the last key field: the key is taken once per found file.
    std::array<std::string_view, kDupColumns> fields;
    splitFields(line, fields,
                std::min<size_t>(static_cast<size_t>(k.fields[static_cast<size_t>(k.count - 1)]) + 1, fields.size()));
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
        if (!equalWithoutCase(x, y))
            return false;
    }
    return true;
}

int gridCells(std::string_view line, bool duplicateMode, int criterion, std::array<std::string_view, 7>& cells)
{
    if (!duplicateMode) {
        std::array<std::string_view, kHogColumns> fields;
        splitFields(line, fields);
        std::copy(fields.begin(), fields.end(), cells.begin());
        return kHogColumns;
    }
    std::array<std::string_view, kDupColumns> fields;
    splitFields(line, fields);
    const Layout& layout = layoutOf(criterion);
    for (size_t i = 0; i < layout.size(); ++i)
        cells[static_cast<size_t>(layout[i])] = fields[i];
    return kDupColumns;
}

std::string_view typeWithoutMarker(std::string_view cell)
{
    return cell.ends_with(kHardLinkMarker) ? cell.substr(0, cell.size() - kHardLinkMarker.size()) : cell;
}

std::string lineText(std::string_view line)
{
    std::string text(line);
    std::replace(text.begin(), text.end(), kFieldSep, '\t');
    return text;
}
