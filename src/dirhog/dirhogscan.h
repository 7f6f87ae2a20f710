#pragma once
// The scan behind the folder hogs tool: walks each root and measures its
// folders, either each main folder (a folder directly under the root) with
// everything below it, or every folder on its own with only the entries
// directly in it. One line per folder, never one per file, so a scan of
// millions of files needs little memory.
//
// Every entry that is not a folder counts as a file with the size the
// listing reports (links, FIFOs, sockets and devices with their own; a
// hard-linked file under each of its names), so the figures are those of
// the entries listed and do not depend on the walk's order. Hidden folders
// and folders of another file system are never entered; only in the
// every-folder mode do they count among their parent's sub-folders.
//
// The scan shows nothing itself: the window (or kelvane-cli) gives it
// callbacks for the folder being walked and for letting events run, and
// shows the boxes.

#include "core/folderreader.h"
#include "core/readmisses.h"
#include "core/stamps.h"
#include "platform/fsentry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GridModel;

enum class DirHogMode { MainFolders, AllFolders };

// What a folder line counts.
struct FolderTotals {
    FileSize size = 0;
    std::int64_t files = 0;
    std::int64_t subfolders = 0;
    PackedStamp latestAccess = 0; // 0 when no counted file has one

    void addFile(FileSize fileSize, UnixTime accessTime);
    void add(const FolderTotals& other);

private:
    UnixTime latestTime_ = kNoTime; // of latestAccess, so most files need no stamp
};

// One measured folder: the path as walked and its figures.
struct FolderLine {
    std::string path;
    FolderTotals totals;
    FileSize capacity = 0; // of the drive it lies on; 0 when unknown
    dev_t device = 0;      // the folder itself when it was walked, so that a
    ino_t inode = 0;       // folder put in its place later is not taken for it
    bool identified = false;
};

enum class DirHogColumn { Size, Share, Files, Subfolders, Access, Name };
inline constexpr int kDirHogColumns = 6;

class DirHogScan {
public:
    static constexpr size_t kDefaultCapacity = 20'000'000;
    static constexpr const char* kListFullText = "Resource limit reached ... cannot process any more files.";

    // The size of the file system holding a folder, in bytes; 0 when it
    // cannot be queried.
    using CapacitySource = std::function<FileSize(const std::string& folder)>;
    static FileSize driveCapacity(const std::string& folder);

    explicit DirHogScan(DirHogMode mode, size_t capacity = kDefaultCapacity);

    void setCapacitySource(CapacitySource source);
    // Told the folder being walked.
    void setFolderCallback(std::function<void(const std::string& folder)> callback);
    // Called after every folder counted and while a folder is still being
    // read; the window lets events run there and may call abortScan.
    void setPumpCallback(std::function<void()> callback);
    // Whether each line keeps the identity of its folder (on by default): a
    // status of the folder for every line, which only deleting a listed
    // folder later needs.
    void setIdentifyFolders(bool identify) { identifyFolders_ = identify; }

    // Walks one root as a drive is walked. False when the root cannot be
    // opened. Returns at once after an abort.
    bool scanRoot(const std::string& root);
    // Puts the lines in the report's order: descending by their text,
    // compared without regard to case.
    void finish();

    void abortScan() { scanAborted_ = true; }
    bool scanAborted() const { return scanAborted_; }
    bool listFull() const { return listFull_; }
    // What could not be read below the roots (a folder not read has no
    // line; one read in part counts what was read).
    const ReadMisses& misses() const { return misses_; }

    DirHogMode mode() const { return mode_; }
    const std::vector<FolderLine>& lines() const { return lines_; }
    // "Folders : N"
    std::string statusText() const;

    // The six cells of a line as the grid shows them, and their titles.
    static std::array<std::string, kDirHogColumns> cells(const FolderLine& line);
    static std::string_view columnTitle(DirHogColumn column);
    // The report list's text of a line (what the clipboard gets): its cells
    // joined by TAB, each control character in a cell as "?" (AppendCell),
    // so a path holding a TAB or a line break keeps the line one line of six
    // cells.
    static std::string lineText(const FolderLine& line);
    // "#0.00" of size against capacity in percent, "???" when the size is
    // not below the capacity.
    static std::string shareText(FileSize size, FileSize capacity);

    // Header texts, every row below emptied, two rows.
    static void resetGrid(GridModel& grid);
    // Rows 1 and on from the lines (at least two rows in all).
    void fillGrid(GridModel& grid) const;
    static void sortGridBySizeDescending(GridModel& grid);

private:
    void addFolder(const FolderReader::Listing& listing);
    void addToMainFolder(const FolderReader::Listing& listing);
    void addLine(const std::string& path, const FolderTotals& totals);
    void pump();

    const DirHogMode mode_;
    const size_t capacity_;
    CapacitySource capacityOf_;
    std::function<void(const std::string&)> onFolder_;
    std::function<void()> onPump_;
    FileSize driveBytes_ = 0;
    FolderTotals mainTotals_; // of the main folder being walked
    bool scanAborted_ = false;
    bool listFull_ = false;
    ReadMisses misses_;
    bool identifyFolders_ = true;
    std::vector<FolderLine> lines_;
};
