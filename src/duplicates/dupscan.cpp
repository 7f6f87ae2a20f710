#include "dupscan.h"

#include "contentmatch.h"

#include "core/filehelpers.h"
#include "core/folderwalk.h"
#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/stamps.h"
#include "core/texthelpers.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace {

// Passes over the results visit lines out of the order they were stored in;
// each asks for the line this many results ahead.
constexpr size_t kAhead = 8;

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
    // The filter runs on the readers' threads; it reads only constant state.
    FolderWalk walk([this](const DirEntry& e) { return pattern_.matches(e.name) && options_.sizePasses(e.size); },
                    {[this](const std::string& folder) {
                         if (onFolder_)
                             onFolder_(folder);
                     },
                     [this](const FolderReader::Listing& listing) { scanFiles(listing); }, [this] { pump(); },
                     [this] { return scanAborted_; }});
    const bool opened = walk.walkRoot(root);
    missedFolders_ = missedFolders_ || walk.missedFolders();
    return opened;
}

void DupScan::scanFiles(const FolderReader::Listing& listing)
{
    if (devices_.empty() || devices_.back() != listing.device)
        devices_.push_back(listing.device);
    for (const FolderReader::File& file : listing.files) {
        if (lbList_.size() >= options_.capacity) {
            listFull_ = true;
            scanAborted_ = true;
            return;
        }
        addLine(listing.folder, listing.name(file.name), file);
        pump();
        if (scanAborted_)
            return;
    }
}

void DupScan::addLine(const std::string& folder, std::string_view name, const FolderReader::File& file)
{
    const std::string size = FormatThousands(file.size);
    DirEntry times; // the stamps are made here: the reader has enough to do
    times.writeTime = file.writeTime;
    times.accessTime = file.accessTime;
    const PackedStamp written = WriteStamp(times);
    const std::string date = StampDateText(written);
    const std::string time = StampTimeText(written);
    const std::string access = StampDateText(AccessStamp(times));
    const FileTexts texts{name, size, date, time, access, folder, typeOf(name)};
    line_.clear();
    if (options_.duplicateMode)
        formatDupLine(line_, texts, options_.matchCriterion);
    else
        formatHogLine(line_, texts);
    const bool linked = file.links > 1;
    if (linked && options_.duplicateMode)
        linkedTypes_.try_emplace(std::string(texts.type), std::string(texts.type) + std::string(kHardLinkMarker));
    if (lbList_.append(line_)) {
        Seen& s = seen_.emplace_back();
        s.inode = file.inode;
        s.size = file.size;
        s.writeTime = file.writeTime;
        s.writeTimeNs = file.writeTimeNs;
        s.device = static_cast<std::uint32_t>(devices_.size() - 1) & 0x7FFFFFFFu;
        s.linked = linked;
    }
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
    const std::vector<std::uint32_t> before = lbList_.sortCaseless();
    {
        // The old order goes before the results take memory of their own.
        std::vector<Seen> sorted(seen_.size());
        for (size_t i = 0; i < before.size() && i < sorted.size(); ++i)
            sorted[i] = seen_[before[i]];
        seen_.swap(sorted);
    }
    if (options_.duplicateMode && options_.matchCriterion == kContentCriterion) {
        addContentGroups(before);
    } else if (options_.duplicateMode) {
        addDups();
    } else {
        lbFiles_.resize(lbList_.size());
        for (size_t i = 0; i < lbFiles_.size(); ++i)
            lbFiles_[i] = static_cast<std::uint32_t>(lbFiles_.size() - 1 - i);
    }
}

void DupScan::addDups()
{
    lbFiles_.clear();
    const int criterion = options_.matchCriterion;
    const size_t n = lbList_.size();
    groups_.assign(n, 0);
    std::uint32_t number = 0;
    auto keyOf = [&](size_t i) {
        if (i + kAhead < n)
            lbList_.prefetch(i + kAhead);
        return stripPath(lbList_.line(i), criterion);
    };
    size_t i0 = 0;
    MatchKey k0 = n > 0 ? keyOf(0) : MatchKey{};
    while (i0 + 1 < n) {
        size_t i = i0 + 1;
        MatchKey k = keyOf(i);
        while (sameMatchKey(k, k0)) {
            if (i == i0 + 1) {
                lbFiles_.push_back(static_cast<std::uint32_t>(i0));
                groups_[i0] = ++number;
            }
            lbFiles_.push_back(static_cast<std::uint32_t>(i));
            groups_[i] = number;
            if (++i == n)
                break;
            k = keyOf(i);
        }
        i0 = i;
        k0 = k;
    }
}

// The runs of lines of one size are the candidates: the sorted lines start
// with the size text, so equal sizes stand together.
void DupScan::addContentGroups(const std::vector<std::uint32_t>& walkOrder)
{
    lbFiles_.clear();
    groups_.clear();
    if (scanAborted_)
        return;
    // The runs of two or more lines of one size are the candidates.
    std::vector<std::uint32_t> lineOf; // by candidate
    const size_t n = lbList_.size();
    for (size_t i0 = 0; i0 < n;) {
        size_t i = i0 + 1;
        while (i < n && seen_[i].size == seen_[i0].size)
            ++i;
        if (i - i0 >= 2 && seen_[i0].size > 0)
            for (size_t k = i0; k < i; ++k)
                lineOf.push_back(static_cast<std::uint32_t>(k));
        i0 = i;
    }
    ContentCandidates candidates;
    candidates.count = static_cast<std::uint32_t>(lineOf.size());
    candidates.nameOf = [&](std::uint32_t c, std::string_view& folder, std::string_view& name) {
        std::array<std::string_view, 7> cells;
        gridCells(lbList_.line(lineOf[c]), true, kContentCriterion, cells);
        folder = cells[static_cast<size_t>(DupColumn::Folder)];
        name = cells[static_cast<size_t>(DupColumn::Name)];
    };
    candidates.identity = [&](std::uint32_t c) { return identity(lineOf[c] + 1); };
    candidates.walkOrder = [&](std::uint32_t c) { return walkOrder[lineOf[c]]; };

    ContentMatch match(std::move(candidates));
    match.setThreads(std::thread::hardware_concurrency());
    content_ = &match;
    const bool done = match.run([this] { pump(); });
    content_ = nullptr;
    if (!done) {
        scanAborted_ = true;
        return;
    }
    groups_.assign(n, 0);
    std::uint32_t number = 0;
    for (const std::vector<std::uint32_t>& group : match.groups()) {
        ++number;
        for (const std::uint32_t c : group) {
            lbFiles_.push_back(lineOf[c]);
            groups_[lineOf[c]] = number;
        }
    }
}

FileSize DupScan::contentBytesDone() const
{
    return content_ ? content_->bytesDone() : 0;
}

FileSize DupScan::contentBytesTotal() const
{
    return content_ ? content_->bytesTotal() : 0;
}

std::string DupScan::contentProgressText() const
{
    constexpr FileSize kMB = FileSize{1024} * 1024;
    return "Comparing contents: " + FormatThousands(contentBytesDone() / kMB) + " of " +
           FormatThousands(contentBytesTotal() / kMB) + " MB";
}

std::uint32_t DupScan::groupOf(std::uint32_t tag) const
{
    return tag == 0 || tag > groups_.size() ? 0 : groups_[tag - 1];
}

void DupScan::abortScan()
{
    scanAborted_ = true;
    if (content_)
        content_->abort();
}

FileIdentity DupScan::identity(std::uint32_t tag) const
{
    if (tag == 0 || tag > seen_.size())
        return {};
    const Seen& s = seen_[tag - 1];
    return {devices_[s.device], s.inode, s.size, s.writeTime, s.writeTimeNs};
}

std::string DupScan::resultLine(size_t index) const
{
    return lineText(lbList_.line(lbFiles_[index]));
}

int DupScan::resultCells(size_t index, std::array<std::string_view, 7>& cells) const
{
    const std::uint32_t line = lbFiles_[index];
    const int n = gridCells(lbList_.line(line), options_.duplicateMode, options_.matchCriterion, cells);
    if (options_.duplicateMode && line < seen_.size() && seen_[line].linked) {
        std::string_view& type = cells[static_cast<size_t>(DupColumn::Type)];
        if (const auto it = linkedTypes_.find(type); it != linkedTypes_.end())
            type = it->second;
    }
    return n;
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
        if (i + kAhead < lbFiles_.size())
            lbList_.prefetch(lbFiles_[i + kAhead]);
        const int n = resultCells(i, cells);
        row.assign(cells.begin(), cells.begin() + n);
        grid.setRow(static_cast<int>(i) + 1, row);
        grid.setTag(static_cast<int>(i) + 1, lbFiles_[i] + 1);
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
        if (i + kAhead < order.size())
            lbList_.prefetch(lbFiles_[i + kAhead]);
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

void DupScan::forEachShownRow(const RowCallback& onRow) const
{
    const std::vector<std::uint32_t> order = shownOrder();
    std::array<std::string_view, 7> cells;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size())
            lbList_.prefetch(lbFiles_[order[i + kAhead]]);
        onRow(cells, resultCells(order[i], cells));
    }
}
