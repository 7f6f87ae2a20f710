#pragma once
// The scan behind the duplicate files and file hogs tools: walks folders
// depth first, turns every matching file into a result line, sorts the lines
// alphabetically without regard to case and keeps either the groups of
// adjacent lines with equal match keys (duplicates) or every line (hogs). It
// shows nothing itself: the window (or kelvane-cli) gives it callbacks for
// the folder being scanned and for letting pending events run, reads the
// results and shows the boxes.

#include "core/folderreader.h"
#include "core/readmisses.h"
#include "dupline.h"
#include "linestore.h"

#include "core/localclock.h"
#include "core/stamps.h"
#include "platform/bulkmemory.h"
#include "platform/fsentry.h"
#include "platform/namepattern.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ContentMatch;
class GridModel;

enum class SizeCondition { LargerOrEqual, SmallerOrEqual, Between };

struct DupScanOptions {
    // The found-files list holds at least this many lines; beyond it the
    // scan stops and reports the list full.
    static constexpr size_t kDefaultCapacity = 20'000'000;

    bool duplicateMode = true;
    int matchCriterion = 0; // 0 to 7 (kContentCriterion), duplicate mode only
    SizeCondition condition = SizeCondition::LargerOrEqual;
    FileSize lowBound = FileSize{250} * 1024;
    FileSize highBound = FileSize{250} * 1024;
    std::string pattern = "*.*";
    size_t capacity = kDefaultCapacity;

    // A size bound in bytes from the number a user typed and its unit.
    static FileSize boundBytes(std::int64_t number, bool kilobytes);
    // False for "In between" with the second bound below the first.
    bool rangeIsValid() const;
    bool sizePasses(FileSize size) const;
};

class DupScan {
public:
    static constexpr const char* kRangeErrorText = "The second number must be larger or equal than the first number";
    static constexpr const char* kListFullText =
        "Due to Windows resource limitations ... cannot process any more files.\r\r"
        "Try increasing the file size limits or file match and re-scan.";

    explicit DupScan(DupScanOptions options);

    // Told the folder being scanned, as the walk names it.
    void setFolderCallback(std::function<void(const std::string& folder)> callback);
    // Called after each subfolder and each found file, and every few
    // milliseconds while a folder is still being read; the window lets
    // pending events run there (at most every 30 ms) and may call abortScan.
    void setPumpCallback(std::function<void()> callback);

    // Walks one root (a drive's root or any folder) as a drive is walked:
    // never into another file system, never through a symbolic link, past
    // folders that cannot be opened. False when the root itself cannot be
    // opened. Returns at once after an abort.
    bool scanRoot(const std::string& root);
    // Sorts the found lines and builds the results. Under "Same contents"
    // this compares the files' contents, calling the pump callback as the
    // walk does; an abort then, or during the walk, lists nothing.
    void finish();
    // While finish() compares contents (the pump callback may ask): whether
    // it does, and how many of how many bytes it is through.
    bool comparingContents() const { return content_ != nullptr; }
    FileSize contentBytesDone() const;
    FileSize contentBytesTotal() const;
    // "Comparing contents: X of Y MB".
    std::string contentProgressText() const;
    // The duplicate group of a grid row's tag, numbered from 1 in grid
    // order (0: none, and every row in hog mode).
    std::uint32_t groupOf(std::uint32_t tag) const;

    // Also stops a content comparison at once, from the pump callback.
    void abortScan();
    bool scanAborted() const { return scanAborted_; }
    // The found-files list reached its capacity (the scan was then aborted).
    bool listFull() const { return listFull_; }
    // What could not be read below the roots, and under "Same contents"
    // the files whose contents could not be read.
    const ReadMisses& misses() const { return misses_; }

    const DupScanOptions& options() const { return options_; }
    // Lines found by the walk so far.
    size_t linesFound() const { return lbList_.size(); }
    // The result lines in grid order.
    size_t resultCount() const { return options_.duplicateMode ? lbFiles_.size() : hogResults_; }
    // The file of a grid row's tag (see fillGrid) as the walk saw it.
    FileIdentity identity(std::uint32_t tag) const;
    // A result line as the user sees it, fields separated by TAB.
    std::string resultLine(size_t index) const;
    // The grid cells of a result; returns the number of columns. The path
    // cell of a hog row holds until the next call.
    int resultCells(size_t index, std::array<std::string_view, 7>& cells) const;
    // The same, the path cell of a hog row kept in `path`: passes over the
    // results on several threads at once give each thread its own.
    int resultCells(size_t index, std::array<std::string_view, 7>& cells, std::string& path) const;
    // Hints that results will be read soon (see LineStore::prefetchAhead):
    // resultAt(k) is the result a pass reads at its step k.
    template <typename ResultAt> void prefetchResults(size_t step, size_t end, const ResultAt& resultAt) const
    {
        lbList_.prefetchAhead(step, end, [&](size_t k) { return lineOfResult(resultAt(k)); });
        constexpr size_t kAhead = 8;
        if (!linkedTypes_.empty() && step + kAhead < end)
            __builtin_prefetch(&seenAt(lineOfResult(resultAt(step + kAhead))));
    }
    // "N duplicates found", "N file hogs found" or "No files found.".
    std::string statusText() const;

    // Header texts of the mode, every row below emptied and unmarked, two rows.
    static void resetGrid(GridModel& grid, bool duplicateMode);
    // Writes the results into rows 1 and on (at least two rows in all); each
    // row's tag names its file for identity() (0: no file).
    void fillGrid(GridModel& grid) const;
    // The same rows in the order shownOrder() gives: the grid as a scan of
    // the window leaves it, without a sort of the grid's rows.
    void fillGridAsShown(GridModel& grid) const;
    // The size sort, largest first, that ends a hog scan.
    static void sortGridBySizeDescending(GridModel& grid);
    // The results in the order that fillGrid followed by the final sort of
    // the mode shows them: grid order for duplicates, largest first for hogs.
    BulkVector<std::uint32_t> shownOrder() const;

private:
    void scanFiles(const FolderReader::Listing& listing);
    // Row k + 1 of the grid from result order[k], for every k.
    void fillRows(GridModel& grid, const BulkVector<std::uint32_t>& order) const;
    // A file of the folder of that number; `delimited`: the folder ends in
    // the path delimiter.
    void addLine(std::uint32_t folder, bool delimited, std::string_view name, const FolderReader::File& file);
    // The number of a stamp's date or time text, by its key.
    std::uint32_t stampNumber(std::vector<std::uint32_t>& numbers, std::uint32_t key, PackedStamp stamp, bool date);
    struct Type {
        std::string text;     // its description
        std::uint32_t number; // in the lines' type table
    };
    const Type& typeOf(std::string_view name);
    void pump();
    void addDups();
    void addContentGroups();

    DupScanOptions options_;
    NamePattern pattern_;
    std::function<void(const std::string&)> onFolder_;
    std::function<void()> onPump_;
    bool scanAborted_ = false;
    bool listFull_ = false;
    ReadMisses misses_;

    LineLayout layout_;
    LocalClock clock_;     // the stamps of the found files
    std::string pathName_; // the name of a hog line, after the path delimiter
    // The numbers of the date and time texts by stamp key (see StampDateKey).
    std::vector<std::uint32_t> dateNumbers_;
    std::vector<std::uint32_t> timeNumbers_;
    mutable std::string path_; // the path cell of the hog row last asked for
    // Looked up by a view of the name's extension, without a string made for it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, Type, TextHash, std::equal_to<>> types_; // by extension
    // Type texts with kHardLinkMarker, for the rows of files with other names.
    std::map<std::string, std::string, std::less<>> linkedTypes_;
    // What identity() needs of a found file, kept compact: a scan may find
    // millions. In the order found (see LineStore::addedIndex).
    // The size is the line's (its text gives it back exactly), the device
    // its folder's.
    struct __attribute__((packed, aligned(4))) Seen {
        ino_t inode;
        UnixTime writeTime;
        NanoTime changeTime;
        std::uint32_t writeTimeNs : 31;
        std::uint32_t linked : 1; // the file has other names
    };
    std::vector<Seen, BulkAllocator<Seen>> seen_;
    std::vector<dev_t> devices_;
    std::vector<std::uint32_t> folderDevices_; // by folder number, an index into devices_
    size_t folderSlot_ = 0;                    // the slot of the folder in the lines
    const Seen& seenAt(size_t line) const { return seen_[lbList_.addedIndex(line)]; }
    FileSize sizeAt(size_t line) const;
    size_t sizeSlot_ = 0; // the slot of the size in the lines

    ContentMatch* content_ = nullptr;                                 // while finish() compares contents
    std::vector<std::uint32_t, BulkAllocator<std::uint32_t>> groups_; // group number by line (duplicates)

    LineStore lbList_;
    std::vector<std::uint32_t, BulkAllocator<std::uint32_t>> lbFiles_; // duplicates: indexes into lbList_ (once sorted)
    size_t hogResults_ = 0;                                            // hogs: every line, from the last one back
    std::uint32_t lineOfResult(size_t index) const
    {
        return options_.duplicateMode ? lbFiles_[index] : static_cast<std::uint32_t>(hogResults_ - 1 - index);
    }
};
