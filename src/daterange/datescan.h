#pragma once
// The scan behind "Files in a range of dates": walks folders in the shared
// walk order (a folder's files after those of every folder below it) and
// keeps, in that order, every file whose chosen time (last accessed,
// created, last modified) falls on a whole local day before, between or
// after the given days, and whose name matches the pattern. It reads times
// with statx and never opens a file, so it changes no access time.
//
// Each found file keeps what identifies it (device, inode, size, write
// time), so that deleting a listed file can check it is still the file that
// was listed. The window and kelvane-cli show the rows as text cells.

#include "core/readmisses.h"
#include "core/stamps.h"
#include "platform/fsentry.h"
#include "platform/namepattern.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GridModel;

enum class DateField { Accessed, Created, Modified };
enum class DateMode { OnOrBefore, Between, OnOrAfter };

struct DateScanOptions {
    DateField what = DateField::Accessed;
    DateMode when = DateMode::Between;
    // Whole days (dayNumber); the end day counts in the "In between" mode only.
    std::int64_t startDay = 0;
    std::int64_t endDay = 0;
    std::string pattern = "*.*";

    // The date test on a file's stamp, by its local day. A stamp of 0 (no
    // time recorded) passes only "On or Before".
    bool inDateRange(PackedStamp stamp) const;
};

class DateScan {
public:
    enum Column { ColName, ColAccessed, ColCreated, ColModified, ColSize, ColFolder, ColType, ColumnCount };
    using Cells = std::array<std::string, ColumnCount>;

    // One found file.
    struct Row {
        std::size_t nameOffset;
        std::uint32_t nameLength;
        std::uint32_t folder; // index of its folder
        FileSize size;
        PackedStamp accessed, created, modified;
        ino_t inode;
        UnixTime writeTime;
        NanoTime changeTime;
        std::uint32_t writeTimeNs;
    };

    explicit DateScan(DateScanOptions options);

    // Told the folder being searched, as the walk names it.
    void setFolderCallback(std::function<void(const std::string& folder)> callback);
    // Called after each subfolder and each tested file, and every few
    // milliseconds while a folder is still being read; the window lets
    // pending events run there (at most every 30 ms) and may call abortScan.
    void setPumpCallback(std::function<void()> callback);

    // Walks one root (a drive's root or any folder) as a drive is walked.
    // False when the root itself cannot be opened. Returns at once after an
    // abort.
    bool scanRoot(const std::string& root);
    void abortScan() { scanAborted_ = true; }
    bool scanAborted() const { return scanAborted_; }
    // What could not be read below the roots (the rest was searched).
    const ReadMisses& misses() const { return misses_; }

    const DateScanOptions& options() const { return options_; }
    std::size_t rowCount() const { return rows_.size(); }
    const Row& row(std::size_t i) const { return rows_[i]; }
    std::string_view name(std::size_t i) const;
    const std::string& folder(std::size_t i) const { return folders_[rows_[i].folder].path; }
    dev_t device(std::size_t i) const { return folders_[rows_[i].folder].device; }
    // Row i's file as the walk saw it, for deleting exactly that file.
    FileIdentity identity(std::size_t i) const
    {
        const Row& r = rows_[i];
        return {device(i), r.inode, r.size, r.writeTime, r.writeTimeNs, r.changeTime};
    }
    // The seven cells of row i.
    void cells(std::size_t i, Cells& out);

    // "Found : N".
    std::string statusText() const;

    // The seven titles in row 0, every row below emptied and unmarked, two rows.
    static void resetGrid(GridModel& grid);
    // Writes the rows into grid rows 1 and on, in walk order, each tagged
    // with its index here (at least two rows in all).
    void fillGrid(GridModel& grid);

private:
    struct Folder {
        std::string path;
        dev_t device;
    };
    void pump();

    DateScanOptions options_;
    NamePattern pattern_;
    std::function<void(const std::string&)> onFolder_;
    std::function<void()> onPump_;
    bool scanAborted_ = false;
    ReadMisses misses_;

    std::vector<Row> rows_;
    std::string names_; // the found files' names, back to back
    std::vector<Folder> folders_;
};
