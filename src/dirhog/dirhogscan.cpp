#include "dirhogscan.h"

#include "core/folderwalk.h"
#include "core/gridmodel.h"
#include "core/gridsort.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/drives.h"
#include "platform/regional.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <sys/stat.h>

namespace {

// The totals of one folder's files, counted on a reader's thread.
struct FolderFiles final : FolderReader::Summary {
    void add(const DirEntry& file) override { totals.addFile(file.size, file.accessTime); }
    FolderTotals totals;
};

const FolderTotals& filesOf(const FolderReader::Listing& listing)
{
    return static_cast<const FolderFiles&>(*listing.summary).totals;
}

} // namespace

void FolderTotals::addFile(FileSize fileSize, UnixTime accessTime)
{
    size += fileSize;
    ++files;
    // Stamps follow time, except that times outside the stamps' years have
    // none: only a later time than the latest so far needs its stamp.
    if (accessTime != kNoTime && (latestTime_ == kNoTime || accessTime > latestTime_)) {
        if (const PackedStamp stamp = stampFromUnix(accessTime); stamp != 0) {
            latestTime_ = accessTime;
            latestAccess = stamp;
        }
    }
}

void FolderTotals::add(const FolderTotals& other)
{
    size += other.size;
    files += other.files;
    subfolders += other.subfolders;
    if (other.latestTime_ != kNoTime && (latestTime_ == kNoTime || other.latestTime_ > latestTime_)) {
        latestTime_ = other.latestTime_;
        latestAccess = other.latestAccess;
    }
}

FileSize DirHogScan::driveCapacity(const std::string& folder)
{
    DriveGeometry geometry;
    if (!driveGeometry(folder, geometry))
        return 0;
    return geometry.clusterBytes() * geometry.totalClusters;
}

DirHogScan::DirHogScan(DirHogMode mode, size_t capacity)
    : mode_(mode), capacity_(capacity), capacityOf_(&DirHogScan::driveCapacity)
{}

void DirHogScan::setCapacitySource(CapacitySource source)
{
    capacityOf_ = std::move(source);
}

void DirHogScan::setFolderCallback(std::function<void(const std::string&)> callback)
{
    onFolder_ = std::move(callback);
}

void DirHogScan::setPumpCallback(std::function<void()> callback)
{
    onPump_ = std::move(callback);
}

void DirHogScan::pump()
{
    if (onPump_)
        onPump_();
}

bool DirHogScan::scanRoot(const std::string& root)
{
    if (scanAborted_)
        return true;
    driveBytes_ = capacityOf_ ? capacityOf_(FolderReader::rootName(root)) : 0;
    mainTotals_ = {};
    // Every entry but a folder is a file here: hidden files and system
    // entries count too. The readers total each folder's files.
    FolderWalk walk([] { return std::make_unique<FolderFiles>(); },
                    {[this](const std::string& folder) {
                         if (onFolder_)
                             onFolder_(folder);
                     },
                     [this](const FolderReader::Listing& listing) {
                         if (mode_ == DirHogMode::AllFolders)
                             addFolder(listing);
                         else
                             addToMainFolder(listing);
                     },
                     [this] { pump(); }, [this] { return scanAborted_; }},
                    faAnyFile);
    const bool opened = walk.walkRoot(root);
    misses_.add(walk.misses());
    return opened;
}

// Every folder's line follows the lines of its sub-folders. A folder that
// cannot be read has no line, and neither has one whose count an abort cut
// short.
void DirHogScan::addFolder(const FolderReader::Listing& listing)
{
    FolderTotals totals;
    totals.subfolders = static_cast<std::int64_t>(listing.subfolders.size() + listing.foldersPassedBy);
    totals.add(filesOf(listing));
    pump();
    if (!scanAborted_)
        addLine(listing.folder, totals);
}

// A main folder (a sub-folder of the root) counts the folders entered at any
// depth below it and every file in them. The walk hands out its own files
// last, after those of every folder below it: then its line is complete.
void DirHogScan::addToMainFolder(const FolderReader::Listing& listing)
{
    if (listing.depth == 0)
        return; // the root's own files belong to no main folder
    mainTotals_.subfolders += static_cast<std::int64_t>(listing.subfolders.size());
    mainTotals_.add(filesOf(listing));
    pump();
    if (listing.depth == 1) {
        if (!scanAborted_)
            addLine(listing.folder, mainTotals_);
        mainTotals_ = {};
    }
}

void DirHogScan::addLine(const std::string& path, const FolderTotals& totals)
{
    if (lines_.size() >= capacity_) {
        listFull_ = true;
        scanAborted_ = true;
        return;
    }
    FolderLine line;
    line.path = path;
    line.totals = totals;
    line.capacity = driveBytes_;
    struct stat self {};
    if (identifyFolders_ && ::lstat(path.c_str(), &self) == 0 && S_ISDIR(self.st_mode)) {
        line.device = self.st_dev;
        line.inode = self.st_ino;
        line.identified = true;
    }
    lines_.push_back(std::move(line));
}

void DirHogScan::finish()
{
    // Each line's text begins with its size text, and most pairs of lines
    // differ there: only where one size text equals or begins the other are
    // the whole texts compared, each made once.
    std::vector<std::string> sizeTexts;
    sizeTexts.reserve(lines_.size());
    for (const FolderLine& line : lines_)
        sizeTexts.push_back(FormatThousands(line.totals.size));
    std::vector<std::string> texts(lines_.size());
    const auto text = [&](size_t i) -> const std::string& {
        if (texts[i].empty())
            texts[i] = lineText(lines_[i]);
        return texts[i];
    };
    const auto sameCase = [](char x, char y) { return upperAscii(x) == upperAscii(y); };
    std::vector<size_t> order(lines_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& sa = sizeTexts[a];
        const std::string& sb = sizeTexts[b];
        const auto [inB, inA] = std::mismatch(sb.begin(), sb.end(), sa.begin(), sa.end(), sameCase);
        if (inB != sb.end() && inA != sa.end())
            return static_cast<unsigned char>(upperAscii(*inB)) < static_cast<unsigned char>(upperAscii(*inA));
        return lessWithoutCase(text(b), text(a));
    });
    std::vector<FolderLine> sorted;
    sorted.reserve(lines_.size());
    for (const size_t i : order)
        sorted.push_back(std::move(lines_[i]));
    lines_ = std::move(sorted);
}

std::string DirHogScan::statusText() const
{
    return "Folders : " + std::to_string(lines_.size());
}

std::string DirHogScan::shareText(FileSize size, FileSize capacity)
{
    if (size >= capacity)
        return "???";
    const double percent = static_cast<double>(size) * 100.0 / static_cast<double>(capacity);
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 2);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, RegionalSettings::current().decimalSeparator);
    return text;
}

std::array<std::string, kDirHogColumns> DirHogScan::cells(const FolderLine& line)
{
    const FolderTotals& t = line.totals;
    return {FormatThousands(t.size),      shareText(t.size, line.capacity), std::to_string(t.files),
            std::to_string(t.subfolders), StampDateText(t.latestAccess),    line.path};
}

std::string DirHogScan::lineText(const FolderLine& line)
{
    const auto texts = cells(line);
    std::string text;
    for (size_t c = 0; c < texts.size(); ++c) {
        if (c > 0)
            text += '\t';
        AppendCell(text, texts[c]);
    }
    return text;
}

namespace {

constexpr std::array<std::string_view, kDirHogColumns> kColumnTitles{
    "Size", "% Used", "# Files", "# Sub-folders", "Latest File Access", "Name"};

} // namespace

std::string_view DirHogScan::columnTitle(DirHogColumn column)
{
    return kColumnTitles[static_cast<size_t>(column)];
}

void DirHogScan::resetGrid(GridModel& grid)
{
    grid.setColCount(kDirHogColumns);
    grid.clearRows(1);
    grid.setRowCount(2);
    grid.clearMarks();
    grid.setRow(0, std::vector<std::string_view>(kColumnTitles.begin(), kColumnTitles.end()));
}

void DirHogScan::fillGrid(GridModel& grid) const
{
    grid.setRowCount(std::max<int>(2, static_cast<int>(lines_.size()) + 1));
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto texts = cells(lines_[i]);
        grid.setRow(static_cast<int>(i) + 1, std::vector<std::string_view>(texts.begin(), texts.end()));
    }
}

void DirHogScan::sortGridBySizeDescending(GridModel& grid)
{
    SortGridByNumber(grid, 1, grid.rowCount() - 1, true, static_cast<int>(DirHogColumn::Size));
}
