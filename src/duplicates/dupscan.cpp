/*
 * Walks folders into a LineStore of result lines, one for each file that passes the name pattern
 * and the size condition, then sorts the lines and builds the results. scanRoot may be called once
 * per root, then finish() once; the pump callback runs throughout, and abortScan stops both the
 * walk and the content comparison. Beside each line it keeps a compact Seen record in the order
 * the lines were added, and a device for each folder, so identity() can name the file later. The
 * results are runs of lines with equal match keys, byte-equal groups under "Same contents", or
 * every line for hogs; fillRows turns them into grid rows tagged with line + 1.
 */
#include "dupscan.h"

#include "contentmatch.h"

#include "core/filehelpers.h"
#include "core/folderwalk.h"
#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/parallelparts.h"
#include "core/stamps.h"
#include "core/texthelpers.h"
#include "platform/bulkmemory.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace {

// Below this many lines a part of a pass over the lines is not worth a
// thread of its own.
constexpr size_t kLinesPerPart = size_t{1} << 15;

} // namespace

FileSize DupScanOptions::boundBytes(std::int64_t number, bool kilobytes)
{
    // With kilobytes set, 250 gives 256,000 bytes.
    return kilobytes ? number * 1024 : number;
}

bool DupScanOptions::rangeIsValid() const
{
    // Only "Between" uses a second bound; the other conditions are valid whatever highBound holds.
    return condition != SizeCondition::Between || highBound >= lowBound;
}

bool DupScanOptions::sizePasses(FileSize size) const
{
    switch (condition) {
    case SizeCondition::LargerOrEqual:
        return size >= lowBound;
    case SizeCondition::SmallerOrEqual:
        // "Smaller or equal" tests against the first bound, as "Larger or equal" does; highBound
        // counts only for "Between".
        return size <= lowBound;
    case SizeCondition::Between:
        return size >= lowBound && size <= highBound;
    }
    return false;
}

DupScan::DupScan(DupScanOptions options)
    : options_(std::move(options)), pattern_(options_.pattern),
      layout_(lineLayout(options_.duplicateMode, options_.matchCriterion)), lbList_(layout_.parts, lineTables())
{
    // The slot of a column is its position in the layout's column list; a column the layout lacks
    // gets columns.size().
    const auto slotOf = [this](DupColumn column) {
        return static_cast<size_t>(std::find(layout_.columns.begin(), layout_.columns.end(), column) -
                                   layout_.columns.begin());
    };
    sizeSlot_ = slotOf(DupColumn::Size);
    folderSlot_ = slotOf(DupColumn::Folder);
}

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
    // The walk hands each listing to scanFiles and calls pump between steps; its abort test reads
    // scanAborted_, so an abort from the pump callback ends the walk.
    const bool opened = walk.walkRoot(root);
    // Read misses add up over every root walked.
    misses_.add(walk.misses());
    return opened;
}

void DupScan::scanFiles(const FolderReader::Listing& listing)
{
    // A device is recorded only when it differs from the last one, so consecutive folders on one
    // file system share one entry of devices_.
    if (devices_.empty() || devices_.back() != listing.device)
        devices_.push_back(listing.device);
    // An empty folder still records its device above, but it takes no folder number.
    if (listing.files.empty())
        return;
    const std::uint32_t folder = lbList_.addToTable(kFolderTable, listing.folder);
    if (folder == LineStore::kNoNumber)
        return;
    // identity() reads folderDevices_ by the folder number stored in a line, so an entry is pushed
    // for each folder number handed out here.
    folderDevices_.push_back(static_cast<std::uint32_t>(devices_.size() - 1));
    const bool delimited = !listing.folder.empty() && listing.folder.back() == kPathDelim;
    for (const FolderReader::File& file : listing.files) {
        // Checked before each file: at capacity the scan is aborted and the list reported full,
        // and the rest of this folder's files are not added.
        if (lbList_.size() >= options_.capacity) {
            listFull_ = true;
            scanAborted_ = true;
            return;
        }
        addLine(folder, delimited, listing.name(file.name), file);
        pump();
        if (scanAborted_)
            return;
    }
}

std::uint32_t DupScan::stampNumber(std::vector<std::uint32_t>& numbers, std::uint32_t key, PackedStamp stamp, bool date)
{
    // On first use the cache gets kStampTextKeys entries, one for each possible key, each empty
    // until its text is first needed.
    if (numbers.empty())
        numbers.assign(kStampTextKeys, LineStore::kNoNumber);
    std::uint32_t& number = numbers[key];
    // Each date or time text is formatted and stored once; later files with the same key reuse its
    // number.
    if (number == LineStore::kNoNumber)
        number =
            lbList_.addToTable(date ? kDateTable : kTimeTable, date ? FormatStampDate(stamp) : FormatStampTime(stamp));
    return number;
}

void DupScan::addLine(std::uint32_t folder, bool delimited, std::string_view name, const FolderReader::File& file)
{
    const std::string size = FormatThousands(file.size);
    const PackedStamp written = clock_.stamp(file.writeTime);
    const PackedStamp accessed = clock_.stamp(file.accessTime);
    const Type& type = typeOf(name);
    // Where the folder lacks a trailing delimiter, the hog name gets one: folder "/a" and name "b"
    // make the path "/a/b". pathName_ is reused, so `name` points into it only until the next line
    // is added.
    if (!options_.duplicateMode && !delimited) {
        // The hog path goes on from the folder.
        pathName_.assign(1, kPathDelim).append(name);
        name = pathName_;
    }
    std::array<std::string_view, LineStore::kMaxSlots> own;
    std::array<std::uint32_t, LineStore::kMaxSlots> numbers{};
    size_t owns = 0;
    size_t tables = 0;
    // Fields are filled in layout order: names and sizes go into the line's own texts, the other
    // columns into table numbers, and owns and tables count the slots of each kind.
    for (const DupColumn column : layout_.columns) {
        switch (column) {
        case DupColumn::Name:
            own[owns++] = name;
            break;
        case DupColumn::Size:
            own[owns++] = size;
            break;
        case DupColumn::Date:
            numbers[tables++] = stampNumber(dateNumbers_, StampDateKey(written), written, true);
            break;
        case DupColumn::Time:
            numbers[tables++] = stampNumber(timeNumbers_, StampTimeKey(written), written, false);
            break;
        case DupColumn::Access:
            // The access date shares the date table and its number cache with the modified date.
            numbers[tables++] = stampNumber(dateNumbers_, StampDateKey(accessed), accessed, true);
            break;
        case DupColumn::Folder:
            numbers[tables++] = folder;
            break;
        case DupColumn::Type:
            numbers[tables++] = type.number;
            break;
        }
    }
    const bool linked = file.links > 1;
    // The marked form of a type text is built once, in duplicate mode only; resultCells swaps it
    // into the type cell of linked rows.
    if (linked && options_.duplicateMode)
        linkedTypes_.try_emplace(type.text, type.text + std::string(kHardLinkMarker));
    // A line whose table number could not be had is dropped, and it gets no Seen record either.
    if (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(tables), LineStore::kNoNumber) !=
        numbers.begin() + static_cast<std::ptrdiff_t>(tables))
        return;
    // A Seen record is kept only for a line that was appended, so seen_ stays in step with the
    // order in which lines were added. A failed append that leaves the list full aborts the scan.
    if (!lbList_.append({own.data(), owns}, {numbers.data(), tables})) {
        if (lbList_.full())
            listFull_ = scanAborted_ = true;
    } else {
        Seen& s = seen_.emplace_back();
        s.inode = file.inode;
        s.writeTime = file.writeTime;
        s.changeTime = file.changeTime;
        // The nanoseconds are cut to 31 bits to fit the bit field beside the link flag.
        s.writeTimeNs = file.writeTimeNs & 0x7FFFFFFFu;
        s.linked = linked;
    }
}

const DupScan::Type& DupScan::typeOf(std::string_view name)
{
    // The extension runs from the last dot, dot included: "a.tar.gz" gives ".gz", and a name with
    // no dot gives an empty extension and an empty type text.
    const size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    // Extensions are looked up byte for byte, so ".TXT" and ".txt" each get their own entry and
    // their own description.
    auto it = types_.find(ext);
    if (it == types_.end()) {
        std::string text = ext.empty() ? std::string() : FileTypeDescription(ext);
        const std::uint32_t number = lbList_.addToTable(kTypeTable, text);
        it = types_.emplace(std::string(ext), Type{std::move(text), number}).first;
    }
    return it->second;
}

void DupScan::finish()
{
    // The walk is over: what it no longer needs goes back to the system
    // before the sort and the comparison of contents take their share.
    lbList_.releaseUnused();
    ReleaseFreeHeap();
    // After this sort, equal match keys stand together and so do equal sizes; addDups and
    // addContentGroups both depend on that.
    lbList_.sortCaseless();
    if (options_.duplicateMode && options_.matchCriterion == kContentCriterion) {
        addContentGroups();
    } else if (options_.duplicateMode) {
        addDups();
    } else {
        // Every line, last first: an order that needs no list of its own.
        hogResults_ = lbList_.size();
    }
}

void DupScan::addDups()
{
    lbFiles_.clear();
    const int criterion = options_.matchCriterion;
    const size_t n = lbList_.size();
    // One group number per line, 0 for a line in no group.
    groups_.assign(n, 0);
    // Whether each line matches the one before it, on every processor: the
    // lines are read out of the order they were added, which takes a while
    // for millions. A group is a run of matching lines (a match is equality
    // without regard to case, so a line that matches the one before matches
    // the whole run).
    std::vector<std::uint8_t, BulkAllocator<std::uint8_t>> matchesPrevious(n, 0);
    ForParts(n, kLinesPerPart, [&](size_t first, size_t last) {
        std::string joined; // no field of a duplicate line is joined
        LineFields fields;
        auto keyOf = [&](size_t i) {
            lbList_.prefetchAhead(i, last, [](size_t k) { return k; });
            lbList_.fields(i, fields, joined);
            return stripPath(fields, criterion);
        };
        if (first == last)
            return;
        MatchKey previous = keyOf(first == 0 ? 0 : first - 1);
        for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
            const MatchKey key = keyOf(i);
            matchesPrevious[i] = sameMatchKey(key, previous) ? 1 : 0;
            previous = key;
        }
    });
    std::uint32_t number = 0;
    for (size_t i = 1; i < n; ++i) {
        if (matchesPrevious[i] == 0)
            continue;
        if (groups_[i - 1] == 0) {
            lbFiles_.push_back(static_cast<std::uint32_t>(i - 1));
            groups_[i - 1] = ++number;
        }
        lbFiles_.push_back(static_cast<std::uint32_t>(i));
        groups_[i] = number;
    }
}

// The runs of lines of one size are the candidates: the sorted lines start
// with the size text, so equal sizes stand together.
void DupScan::addContentGroups()
{
    lbFiles_.clear();
    groups_.clear();
    // After an aborted walk nothing is compared and no results are kept.
    if (scanAborted_)
        return;
    // The runs of two or more lines of one size are the candidates.
    std::vector<std::uint32_t> lineOf; // by candidate
    const size_t n = lbList_.size();
    for (size_t i0 = 0; i0 < n;) {
        size_t i = i0 + 1;
        const FileSize size = sizeAt(i0);
        while (i < n && sizeAt(i) == size)
            ++i;
        // Sizes 5, 5, 7, 9, 9, 9 give candidates 0, 1, 3, 4 and 5: the single 7 has nothing to
        // match, and empty files are left out.
        if (i - i0 >= 2 && size > 0)
            for (size_t k = i0; k < i; ++k)
                lineOf.push_back(static_cast<std::uint32_t>(k));
        i0 = i;
    }
    ContentCandidates candidates;
    candidates.count = static_cast<std::uint32_t>(lineOf.size());
    candidates.nameOf = [&](std::uint32_t c, std::string_view& folder, std::string_view& name) {
        // Duplicate lines join no field, so nothing is written to `joined`.
        LineFields fields;
        std::string joined;
        lbList_.fields(lineOf[c], fields, joined);
        std::array<std::string_view, 7> cells;
        gridCells(fields, true, kContentCriterion, cells);
        folder = cells[static_cast<size_t>(DupColumn::Folder)];
        name = cells[static_cast<size_t>(DupColumn::Name)];
    };
    // identity takes a tag counted from 1, hence the + 1.
    candidates.identity = [&](std::uint32_t c) { return identity(lineOf[c] + 1); };
    // Each candidate's position in the order the walk found it.
    candidates.walkOrder = [&](std::uint32_t c) { return static_cast<std::uint32_t>(lbList_.addedIndex(lineOf[c])); };

    ContentMatch match(std::move(candidates));
    match.setThreads(std::thread::hardware_concurrency());
    // content_ is set only while run() works, so the pump callback can read progress and abortScan
    // can stop the match.
    content_ = &match;
    const bool done = match.run([this] { pump(); });
    content_ = nullptr;
    misses_.add(match.misses());
    // A comparison that does not finish lists nothing: groups_ stays empty, and groupOf gives 0
    // for every tag.
    if (!done) {
        scanAborted_ = true;
        return;
    }
    groups_.assign(n, 0);
    std::uint32_t number = 0;
    // Groups are numbered from 1 in the order match.groups() gives them, and lbFiles_ lists their
    // lines group after group.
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
    // Whole megabytes, rounded down: 1,572,864 bytes (1.5 MB) shows as 1.
    constexpr FileSize kMB = FileSize{1024} * 1024;
    return "Comparing contents: " + FormatThousands(contentBytesDone() / kMB) + " of " +
           FormatThousands(contentBytesTotal() / kMB) + " MB";
}

std::uint32_t DupScan::groupOf(std::uint32_t tag) const
{
    // Tags are line + 1. Tag 0 and tags past the lines give 0, as does every tag in hog mode,
    // where groups_ stays empty.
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
    const Seen& s = seenAt(tag - 1);
    // The device is found from the line's folder number, through folderDevices_, into devices_.
    const dev_t device = devices_[folderDevices_[lbList_.slotNumber(tag - 1, folderSlot_)]];
    return {device, s.inode, sizeAt(tag - 1), s.writeTime, s.writeTimeNs, s.changeTime};
}

FileSize DupScan::sizeAt(size_t line) const
{
    FileSize size = 0;
    // The size text carries thousands separators, so only digits count: "1,234,567" gives 1234567.
    for (const char c : lbList_.slotText(line, sizeSlot_))
        if (c >= '0' && c <= '9')
            size = size * 10 + (c - '0');
    return size;
}

std::string DupScan::resultLine(size_t index) const
{
    return lineText(lbList_.line(lineOfResult(index)));
}

int DupScan::resultCells(size_t index, std::array<std::string_view, 7>& cells) const
{
    return resultCells(index, cells, path_);
}

int DupScan::resultCells(size_t index, std::array<std::string_view, 7>& cells, std::string& path) const
{
    const std::uint32_t line = lineOfResult(index);
    LineFields fields;
    lbList_.fields(line, fields, path);
    const int n = gridCells(fields, options_.duplicateMode, options_.matchCriterion, cells);
    // Whether the file has other names is looked up only when some file
    // has: for most scans none has, and the lookup costs a miss in the cache.
    if (options_.duplicateMode && !linkedTypes_.empty() && line < seen_.size() && seenAt(line).linked) {
        std::string_view& type = cells[static_cast<size_t>(DupColumn::Type)];
        if (const auto it = linkedTypes_.find(type); it != linkedTypes_.end())
            type = it->second;
    }
    return n;
}

std::string DupScan::statusText() const
{
    if (resultCount() == 0)
        return "No files found.";
    return FormatThousands(static_cast<std::int64_t>(resultCount())) +
           (options_.duplicateMode ? " duplicates found" : " file hogs found");
}

void DupScan::resetGrid(GridModel& grid, bool duplicateMode)
{
    static const std::vector<std::string_view> dupHeaders{"Filename", "Size",   "Modified", "Time",
                                                          "Access",   "Folder", "Type"};
    static const std::vector<std::string_view> hogHeaders{"Size", "Modified", "Time", "Access", "FileName", "Type"};
    const auto& headers = duplicateMode ? dupHeaders : hogHeaders;
    grid.setColCount(static_cast<int>(headers.size()));
    // Every row below the header is cleared and two rows are left, so an empty result shows one
    // blank row under the header.
    grid.clearRows(1);
    grid.setRowCount(2);
    grid.clearMarks();
    grid.setRow(0, headers);
}

void DupScan::fillGrid(GridModel& grid) const
{
    BulkVector<std::uint32_t> order(resultCount());
    std::iota(order.begin(), order.end(), 0u);
    fillRows(grid, order);
}

void DupScan::fillGridAsShown(GridModel& grid) const
{
    fillRows(grid, shownOrder());
}

void DupScan::fillRows(GridModel& grid, const BulkVector<std::uint32_t>& order) const
{
    // A million rows take a while to build, and each is its own: the
    // processors build them side by side.
    constexpr size_t kMinRowsPerPart = 4096;
    // At least two rows, as resetGrid leaves them, even when there are no results.
    grid.setRowCount(std::max<int>(2, static_cast<int>(order.size()) + 1));
    ForParts(order.size(), kMinRowsPerPart, [&](size_t first, size_t last) {
        std::array<std::string_view, 7> cells;
        std::vector<std::string_view> row;
        std::string path;
        // Each part has its own cells, path and RowFiller, so no buffer is shared between threads;
        // resultCells writes a hog path into the part's own string.
        GridModel::RowFiller filler(grid);
        for (size_t k = first; k < last; ++k) {
            prefetchResults(k, last, [&](size_t ahead) { return order[ahead]; });
            const std::uint32_t result = order[k];
            const int n = resultCells(result, cells, path);
            row.assign(cells.begin(), cells.begin() + n);
            const int gridRow = static_cast<int>(k) + 1;
            filler.setRow(gridRow, row);
            // The tag is the line number plus one, so 0 stays free for a row with no file.
            grid.setTag(gridRow, lineOfResult(result) + 1);
        }
    });
}

void DupScan::sortGridBySizeDescending(GridModel& grid)
{
    SortGridByNumber(grid, 1, grid.rowCount() - 1, true, 0);
}

BulkVector<std::uint32_t> DupScan::shownOrder() const
{
    if (!options_.duplicateMode) {
        // The same sort the window runs, on the size cells alone: the order
        // is the window's to the last tie.
        // The sizes are read in the order the lines were added (a pass
        // through the list's blocks front to back), then found by result.
        const BulkVector<double> keys =
            NumberKeys(lbList_.size(), [this](size_t added) { return lbList_.addedSlotText(added, sizeSlot_); });
        // Each result maps through its line to the position where that line was added, which
        // indexes its key.
        return NumberOrder(
            resultCount(), [&](size_t i) { return keys[lbList_.addedIndex(lineOfResult(i))]; }, true);
    }
    // Duplicates are shown in result order, the groups as addDups or addContentGroups listed them.
    BulkVector<std::uint32_t> order(resultCount());
    std::iota(order.begin(), order.end(), 0u);
    return order;
}
