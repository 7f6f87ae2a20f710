#include "cleanscan.h"

#include "core/filehelpers.h"
#include "core/folderwalk.h"
#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/searchpath.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"

#include <algorithm>
#include <charconv>

std::string CleanScan::lineKey(std::string_view line)
{
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab < 1)
        return {};
    return lowerAscii(line.substr(1, tab - 1));
}

std::string CleanScan::extensionKey(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : lowerAscii(name.substr(dot));
}

CleanScan::CleanScan(const std::vector<std::string>& lines)
{
    lineOfKey_.reserve(lines.size());
    types_.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string key = lineKey(line);
        types_.push_back(FileTypeDescription(key));
        // The first line of a key takes its files, as a search in list
        // order would; an empty key takes none.
        if (!key.empty())
            lineOfKey_.emplace(std::move(key), static_cast<int>(types_.size() - 1));
    }
}

// Looked up, not searched for: the filter asks for every file of the walk,
// and a list of thousands of types searched line by line would cost each
// file thousands of comparisons.
int CleanScan::lineOf(std::string_view name) const
{
    const std::string ext = extensionKey(name);
    if (ext.empty())
        return -1;
    const auto found = lineOfKey_.find(ext);
    return found == lineOfKey_.end() ? -1 : found->second;
}

bool CleanScan::isThisFileTemporary(std::string_view name) const
{
    return lineOf(name) >= 0;
}

void CleanScan::setFolderCallback(std::function<void(const std::string&)> callback)
{
    onFolder_ = std::move(callback);
}

void CleanScan::setPumpCallback(std::function<void()> callback)
{
    onPump_ = std::move(callback);
}

void CleanScan::pump()
{
    if (onPump_)
        onPump_();
}

bool CleanScan::scanRoot(const std::string& root)
{
    // Hidden files count, system entries never; the filter runs on the
    // readers' threads and reads only the keys, which stay as they are.
    FolderWalk walk([this](const DirEntry& e) { return isThisFileTemporary(e.name); },
                    {[this](const std::string& folder) {
                         if (onFolder_)
                             onFolder_(folder);
                     },
                     [this](const FolderReader::Listing& listing) { addRows(listing); }, [this] { pump(); },
                     [this] { return scanAborted_; }},
                    faHidden);
    const bool opened = walk.walkRoot(root);
    misses_.add(walk.misses());
    return opened;
}

void CleanScan::addRows(const FolderReader::Listing& listing)
{
    const bool onSearchPath = !listing.files.empty() && IsOnSearchPath(listing.folder);
    for (const FolderReader::File& file : listing.files) {
        addRow(listing, file, onSearchPath);
        pump();
        if (scanAborted_)
            break;
    }
}

void CleanScan::addRow(const FolderReader::Listing& listing, const FolderReader::File& file, bool onSearchPath)
{
    const std::string_view name = listing.name(file.name);
    CleanRow row;
    row.shown = JoinPath(listing.folder, name);
    row.pathLength = static_cast<std::uint32_t>(row.shown.size());
    if (onSearchPath)
        row.shown += kSearchPathMarker;
    row.size = file.size;
    row.written = stampFromUnix(file.writeTime);
    row.accessed = stampFromUnix(file.accessTime);
    row.listed = listing.identity(file);
    row.type = static_cast<std::uint32_t>(lineOf(name));
    rows_.push_back(std::move(row));
}

std::string CleanScan::statusText() const
{
    if (rows_.empty())
        return "No files found.";
    return FormatThousands(static_cast<std::int64_t>(rows_.size())) + " tempfiles found";
}

std::array<std::string, kCleanColumns> CleanScan::cells(const CleanRow& row) const
{
    return {FormatThousands(row.size),
            StampDateText(row.written),
            StampTimeText(row.written),
            StampDateText(row.accessed),
            row.shown,
            typeText(row)};
}

void CleanScan::resetGrid(GridModel& grid)
{
    static const std::vector<std::string_view> headers{"Size", "Modified", "Time", "Access", "FileName", "Type"};
    grid.setColCount(kCleanColumns);
    grid.clearRows(1);
    grid.setRowCount(2);
    grid.clearMarks();
    grid.setRow(0, headers);
}

void CleanScan::fillGrid(GridModel& grid) const
{
    grid.setRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto texts = cells(rows_[i]);
        grid.setRow(static_cast<int>(i) + 1, std::vector<std::string_view>(texts.begin(), texts.end()));
    }
}

// A grid of only the size cells and the row numbers: short cells stay
// inside their row, so a million rows take little room, and the sort is
// the window's.
std::vector<std::uint32_t> CleanScan::sortedBySize(bool descending) const
{
    GridModel sizes(2, std::max<int>(2, static_cast<int>(rows_.size()) + 1));
    for (size_t i = 0; i < rows_.size(); ++i)
        sizes.setRow(static_cast<int>(i) + 1, {FormatThousands(rows_[i].size), std::to_string(i)});
    SortGridByNumber(sizes, 1, sizes.rowCount() - 1, descending, static_cast<int>(CleanColumn::Size));
    std::vector<std::uint32_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string_view number = sizes.cell(1, static_cast<int>(i) + 1);
        std::from_chars(number.data(), number.data() + number.size(), order[i]);
    }
    return order;
}
