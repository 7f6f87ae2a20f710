/*
 * Runs a FolderWalk whose filter keeps files matching the pattern and the date test, and whose
 * listing callback appends each kept file as a Row: its name goes into the shared names_ buffer,
 * and its folder goes once into folders_, referred to by index. Rows, names and folders only grow,
 * so several scanRoot calls add up into one result, as do their read misses. cells and fillGrid
 * turn rows into the seven text columns afterwards.
 */
#include "datescan.h"

#include "core/filehelpers.h"
#include "core/folderwalk.h"
#include "core/gridmodel.h"
#include "core/localclock.h"
#include "core/texthelpers.h"

#include <algorithm>

namespace {

// The local day of a stamp, read from its own date bits: a date text with a
// two-digit year would read 2090 as 1990.
std::int64_t stampDay(PackedStamp stamp)
{
    // DOS date bits: the year since 1980 is in the top seven, the month in the next four, the day
    // in the next five; a year field of 10 gives 1990, and the largest gives 2107.
    const int year = 1980 + static_cast<int>(stamp >> 25);
    const int month = static_cast<int>((stamp >> 21) & 0x0F);
    const int day = static_cast<int>((stamp >> 16) & 0x1F);
    return dayNumber(year, month, day);
}

UnixTime chosenTime(DateField what, const DirEntry& e)
{
    // Any other field, Modified, reads the write time.
    return what == DateField::Accessed ? e.accessTime : what == DateField::Created ? e.creationTime : e.writeTime;
}

} // namespace

bool DateScanOptions::inDateRange(PackedStamp stamp) const
{
    // A stamp of 0 has no day to compare, so only the open-ended "before" mode keeps it.
    if (stamp == 0)
        return when == DateMode::OnOrBefore;
    const std::int64_t day = stampDay(stamp);
    switch (when) {
    case DateMode::OnOrBefore:
        return day <= startDay;
    case DateMode::OnOrAfter:
        return day >= startDay;
    case DateMode::Between:
        // Both ends count: a start and end on the same day keep the files of that day.
        return day >= startDay && day <= endDay;
    }
    return false;
}

// pattern_ is made from options_.pattern after options_ has taken the moved value; this depends on
// options_ being declared before pattern_.
DateScan::DateScan(DateScanOptions options) : options_(std::move(options)), pattern_(options_.pattern)
{}

void DateScan::setFolderCallback(std::function<void(const std::string&)> callback)
{
    onFolder_ = std::move(callback);
}

void DateScan::setPumpCallback(std::function<void()> callback)
{
    onPump_ = std::move(callback);
}

void DateScan::pump()
{
    if (onPump_)
        onPump_();
}

bool DateScan::scanRoot(const std::string& root)
{
    // The filter runs on the readers' threads; it reads only constant state
    // and each thread's own clock. An empty pattern matches no name, but the
    // folders are still walked.
    const WalkClocks clocks;
    const auto filter = [this, &clocks](const DirEntry& e) {
        return !options_.pattern.empty() && pattern_.matches(e.name) &&
               options_.inDateRange(clocks.ofThisThread<LocalClock>().stamp(chosenTime(options_.what, e)));
    };
    // The listing callback needs the walk's current device, but the walk is built with the
    // callback, so the callback reaches the walk through this pointer, which is set just after.
    FolderWalk* walking = nullptr;
    FolderWalk walk(filter, {[this](const std::string& folder) {
                                 if (onFolder_)
                                     onFolder_(folder);
                             },
                             [this, &walking, &clocks](const FolderReader::Listing& listing) {
                                 if (listing.files.empty())
                                     return;
                                 LocalClock& clock = clocks.ofThisThread<LocalClock>();
                                 // The folder's index is the count before it is added; a listing
                                 // with no kept files adds no folder.
                                 const auto folder = static_cast<std::uint32_t>(folders_.size());
                                 folders_.push_back({listing.folder, walking->device()});
                                 for (const FolderReader::File& f : listing.files) {
                                     const std::string_view n = listing.name(f.name);
                                     // The name's offset is the buffer's length before the name is
                                     // appended.
                                     rows_.push_back({names_.size(), static_cast<std::uint32_t>(n.size()), folder,
                                                      f.size, clock.stamp(f.accessTime), clock.stamp(f.creationTime),
                                                      clock.stamp(f.writeTime), f.inode, f.writeTime, f.changeTime,
                                                      f.writeTimeNs});
                                     names_.append(n);
                                     pump();
                                     // An abort leaves the rest of this listing's files unlisted.
                                     if (scanAborted_)
                                         return;
                                 }
                             },
                             [this] { pump(); }, [this] { return scanAborted_; }});
    walking = &walk;
    const bool opened = walk.walkRoot(root);
    misses_.add(walk.misses());
    return opened;
}

std::string_view DateScan::name(std::size_t i) const
{
    const Row& r = rows_[i];
    return std::string_view(names_).substr(r.nameOffset, r.nameLength);
}

void DateScan::cells(std::size_t i, Cells& out)
{
    const Row& r = rows_[i];
    const std::string_view n = name(i);
    out[ColName].assign(n);
    out[ColAccessed] = StampDateText(r.accessed);
    out[ColCreated] = StampDateText(r.created);
    out[ColModified] = StampDateText(r.modified);
    out[ColSize] = FormatThousands(r.size);
    out[ColFolder] = folder(i);
    // The type comes from the last dot on: "a.tar.gz" is looked up as ".gz", and a name without a
    // dot gets no type.
    const std::size_t dot = n.rfind('.');
    out[ColType] = dot == std::string_view::npos ? std::string() : FileTypeDescription(n.substr(dot));
}

std::string DateScan::statusText() const
{
    return "Found : " + std::to_string(rows_.size());
}

void DateScan::resetGrid(GridModel& grid)
{
    static const std::vector<std::string_view> titles{"Filename", "Accessed", "Created", "Modified",
                                                      "Size",     "Folder",   "Type"};
    grid.setColCount(ColumnCount);
    grid.clearRows(1);
    grid.setRowCount(2);
    grid.clearMarks();
    grid.setRow(0, titles);
}

void DateScan::fillGrid(GridModel& grid)
{
    grid.setRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
    Cells texts;
    std::vector<std::string_view> row(ColumnCount);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        cells(i, texts);
        std::copy(texts.begin(), texts.end(), row.begin());
        const int r = static_cast<int>(i) + 1;
        grid.setRow(r, row);
        grid.setTag(r, static_cast<std::uint32_t>(i));
    }
}
