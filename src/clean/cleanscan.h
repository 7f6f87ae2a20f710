#pragma once
// The scan behind the quick clean: walks folders and lists every file whose
// extension is on the selected lines of the temporary file types list,
// hidden files included, never a link, FIFO, socket or device (a FIFO named
// "x.tmp" is never opened, so it cannot hold the scan up). Hidden folders
// and other file systems are never entered.
//
// A file's extension is its name from the last "." on, in lower case; a
// type line's key is its text from the second character to the first TAB,
// in lower case ("*.tmp" TAB ... gives ".tmp"). A line with an empty key
// takes no file: it would otherwise take every file without an extension.
//
// The scan shows nothing itself: the window (or kelvane-cli) gives it
// callbacks for the folder being walked and for letting events run.

#include "core/folderreader.h"
#include "core/readmisses.h"
#include "core/stamps.h"
#include "platform/fsentry.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GridModel;

inline constexpr char kSearchPathMarker[] = "*(SEARCHPATH)*";

// One listed file: what the grid shows and what the file was when listed.
struct CleanRow {
    std::string shown;        // the path, then the search-path marker when its folder is on PATH
    std::uint32_t pathLength; // the real path is shown's first pathLength bytes
    FileSize size;
    PackedStamp written;
    PackedStamp accessed;
    FileIdentity listed; // the file as it was listed
    std::uint32_t type;  // the selected line that took it

    std::string_view path() const { return std::string_view(shown).substr(0, pathLength); }
};

enum class CleanColumn { Size, Modified, Time, Access, FileName, Type };
inline constexpr int kCleanColumns = 6;

class CleanScan {
public:
    // The key of a type line: from its second character to its first TAB,
    // lower-cased; empty when it has no TAB.
    static std::string lineKey(std::string_view line);
    // The extension the test compares: from the last "." on, lower-cased.
    static std::string extensionKey(std::string_view name);

    // lines: the selected type lines, in list order.
    explicit CleanScan(const std::vector<std::string>& lines);

    // Whether the name's extension is the key of a selected line.
    bool isThisFileTemporary(std::string_view name) const;

    void setFolderCallback(std::function<void(const std::string& folder)> callback);
    void setPumpCallback(std::function<void()> callback);

    // Walks one root as a drive is walked; false when it cannot be opened.
    bool scanRoot(const std::string& root);
    void abortScan() { scanAborted_ = true; }
    bool scanAborted() const { return scanAborted_; }
    // What could not be read below the roots.
    const ReadMisses& misses() const { return misses_; }

    const std::vector<CleanRow>& rows() const { return rows_; }
    const std::string& typeText(const CleanRow& row) const { return types_[row.type]; }
    // "N tempfiles found" or "No files found."
    std::string statusText() const;

    // The six cells of a row as the grid shows them.
    std::array<std::string, kCleanColumns> cells(const CleanRow& row) const;
    static void resetGrid(GridModel& grid);
    // Rows 1 and on in the order found (at least two rows in all).
    void fillGrid(GridModel& grid) const;
    // The rows in the order the grid shows them after fillGrid and a size
    // sort in the given direction: the window's own sort, to the last tie.
    std::vector<std::uint32_t> sortedBySize(bool descending) const;

private:
    void addRows(const FolderReader::Listing& listing);
    // The selected line whose key is the name's extension; -1 for none.
    int lineOf(std::string_view name) const;
    void addRow(const FolderReader::Listing& listing, const FolderReader::File& file, bool onSearchPath);
    void pump();

    std::unordered_map<std::string, int> lineOfKey_; // the first selected line of each key
    std::function<void(const std::string&)> onFolder_;
    std::function<void()> onPump_;
    bool scanAborted_ = false;
    ReadMisses misses_;
    std::vector<CleanRow> rows_;
    std::vector<std::string> types_; // the description of each key's extension
};
