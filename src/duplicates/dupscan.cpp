#include "dupscan.h"

#include "app/filehelpers.h"
#include "app/gridmodel.h"
#include "app/gridsort.h"
#include "app/stamps.h"
#include "app/texthelpers.h"
#include "platform/dirlist.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace {

const NamePattern& everyName()
{
    static const NamePattern all("*.*");
    return all;
}

// A root as the walk names it: without trailing separators, except "/".
std::string rootName(std::string root)
{
    while (root.size() > 1 && root.back() == kPathDelim)
        root.pop_back();
    return root;
}

} // namespace

FileSize DupScanOptions::boundBytes(std::int64_t number, bool kilobytes)
{
    return kilobytes ? number * 1024 : number;
}

bool DupScanOptions::rangeIsValid() const
{
    return condition != SizeCondition::Between || highBound >= lowBound;
}

bool DupScanOptions::sizePasses(FileSize size) const
{
    switch (condition) {
    case SizeCondition::LargerOrEqual:
        return size >= lowBound;
    case SizeCondition::SmallerOrEqual:
        return size <= lowBound;
    case SizeCondition::Between:
        return size >= lowBound && size <= highBound;
    }
    return false;
}

DupScan::DupScan(DupScanOptions options) : options_(std::move(options)), pattern_(options_.pattern)
{}

void DupScan::setFolderCallback(std::function<void(const std::string&)> callback)
{
    onFolder_ = std::move(callback);
}

void DupScan::setPumpCallback(std::function<void()> callback)
{
    onPump_ = std::move(callback);
}

void DupScan::pump()
{
    if (onPump_)
        onPump_();
}

bool DupScan::scanRoot(const std::string& root)
{
    if (scanAborted_)
        return true;
    const std::string folder = rootName(root);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    rootDevice_ = st.st_dev;
    // The root is walked like any folder; only its failure is reported.
    return scanDir(folder);
}

bool DupScan::scanDir(const std::string& folder)
{
    if (scanAborted_)
        return true;
    if (onFolder_)
        onFolder_(folder);

    // One listing gives both the subfolders (entered in listing order) and
    // the files the pattern matches (handled after the subfolders).
    const size_t firstFile = pendingFiles_.size();
    const size_t firstFolder = pendingFolders_.size();
    const size_t namesMark = pendingNames_.size();
    const bool listed = listDirectory(folder, everyName(), faDirectory, [&](const DirEntry& e) {
        if (scanAborted_ || e.device != rootDevice_) // another file system is another drive
            return;
        const bool isFolder = (e.attr & faDirectory) != 0;
        if (!isFolder && !(pattern_.matches(e.name) && options_.sizePasses(e.size))) {
            pump();
            return;
        }
        const size_t offset = pendingNames_.size();
        pendingNames_.append(e.name);
        if (isFolder)
            pendingFolders_.push_back({offset, e.name.size()});
        else
            pendingFiles_.push_back({offset, e.name.size(), e.size, WriteStamp(e), AccessStamp(e)});
        pump();
    });

    const size_t lastFolder = pendingFolders_.size();
    for (size_t i = firstFolder; i < lastFolder && !scanAborted_; ++i) {
        const PendingFolder& sub = pendingFolders_[i];
        scanDir(JoinPath(folder, std::string_view(pendingNames_).substr(sub.nameOffset, sub.nameLength)));
    }
    scanFiles(folder, firstFile);

    pendingFiles_.resize(firstFile);
    pendingFolders_.resize(firstFolder);
    pendingNames_.resize(namesMark);
    return listed;
}

void DupScan::scanFiles(const std::string& folder, size_t firstFile)
{
    if (scanAborted_)
        return;
    if (onFolder_)
        onFolder_(folder);
    for (size_t i = firstFile; i < pendingFiles_.size(); ++i) {
        if (lbList_.size() >= options_.capacity) {
            listFull_ = true;
            scanAborted_ = true;
            return;
        }
        addLine(folder, pendingFiles_[i]);
        pump();
        if (scanAborted_)
            return;
    }
}

void DupScan::addLine(const std::string& folder, const PendingFile& file)
{
    const std::string_view name = std::string_view(pendingNames_).substr(file.nameOffset, file.nameLength);
    const std::string size = FormatThousands(file.size);
    const std::string date = StampDateText(file.writeStamp);
    const std::string time = StampTimeText(file.writeStamp);
    const std::string access = StampDateText(file.accessStamp);
    const FileTexts texts{name, size, date, time, access, folder, typeOf(name)};
    line_.clear();
    if (options_.duplicateMode)
        formatDupLine(line_, texts, options_.matchCriterion);
    else
        formatHogLine(line_, texts);
    lbList_.append(line_);
}

const std::string& DupScan::typeOf(std::string_view name)
{
    static const std::string none;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return none;
    const std::string_view ext = name.substr(dot);
    auto it = types_.find(std::string(ext));
    if (it == types_.end())
        it = types_.emplace(std::string(ext), FileTypeDescription(ext)).first;
    return it->second;
}

void DupScan::finish()
{
    const std::vector<std::uint32_t> sorted = lbList_.caselessOrder();
    if (options_.duplicateMode)
        addDups(sorted);
    else
        lbFiles_.assign(sorted.rbegin(), sorted.rend());
}

void DupScan::addDups(const std::vector<std::uint32_t>& sorted)
{
    lbFiles_.clear();
    const int criterion = options_.matchCriterion;
    size_t i0 = 0;
    while (i0 + 1 < sorted.size()) {
        const MatchKey k0 = stripPath(lbList_.line(sorted[i0]), criterion);
        size_t i = i0 + 1;
        while (i < sorted.size() && sameMatchKey(stripPath(lbList_.line(sorted[i]), criterion), k0)) {
            if (i == i0 + 1)
                lbFiles_.push_back(sorted[i0]);
            lbFiles_.push_back(sorted[i]);
            ++i;
        }
        i0 = i;
    }
}

std::string DupScan::resultLine(size_t index) const
{
    return lineText(lbList_.line(lbFiles_[index]));
}

int DupScan::resultCells(size_t index, std::array<std::string_view, 7>& cells) const
{
    return gridCells(lbList_.line(lbFiles_[index]), options_.duplicateMode, options_.matchCriterion, cells);
}

std::string DupScan::statusText() const
{
    if (lbFiles_.empty())
        return "No files found.";
    return FormatThousands(static_cast<std::int64_t>(lbFiles_.size())) +
           (options_.duplicateMode ? " duplicates found" : " file hogs found");
}

void DupScan::resetGrid(GridModel& grid, bool duplicateMode)
{
    static const std::vector<std::string_view> dupHeaders{"Filename", "Size",   "Modified", "Time",
                                                          "Access",   "Folder", "Type"};
    static const std::vector<std::string_view> hogHeaders{"Size", "Modified", "Time", "Access", "FileName", "Type"};
    const auto& headers = duplicateMode ? dupHeaders : hogHeaders;
    grid.setColCount(static_cast<int>(headers.size()));
    grid.clearRows(1);
    grid.setRowCount(2);
    grid.clearMarks();
    grid.setRow(0, headers);
}

void DupScan::fillGrid(GridModel& grid) const
{
    grid.setRowCount(std::max<int>(2, static_cast<int>(lbFiles_.size()) + 1));
    std::array<std::string_view, 7> cells;
    std::vector<std::string_view> row;
    for (size_t i = 0; i < lbFiles_.size(); ++i) {
        const int n = resultCells(i, cells);
        row.assign(cells.begin(), cells.begin() + n);
        grid.setRow(static_cast<int>(i) + 1, row);
    }
}

void DupScan::sortGridBySizeDescending(GridModel& grid)
{
    SortGridByNumber(grid, 1, grid.rowCount() - 1, true, 0);
}

std::vector<std::uint32_t> DupScan::shownOrder() const
{
    std::vector<std::uint32_t> order(lbFiles_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    if (options_.duplicateMode)
        return order;
    // The same sort the window runs, on a grid of only the size cells and the
    // result numbers: short cells stay inside their row, so a million rows
    // take little room, and the order is the window's to the last tie.
    GridModel sizes(2, std::max<int>(2, static_cast<int>(order.size()) + 1));
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string_view line = lbList_.line(lbFiles_[i]);
        sizes.setRow(static_cast<int>(i) + 1, {line.substr(0, line.find(kFieldSep)), std::to_string(i)});
    }
    sortGridBySizeDescending(sizes);
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string_view number = sizes.cell(1, static_cast<int>(i) + 1);
        std::from_chars(number.data(), number.data() + number.size(), order[i]);
    }
    return order;
}
