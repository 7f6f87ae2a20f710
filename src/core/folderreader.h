#pragma once
// Reads the folders of one walk ahead of the scan that uses them, on threads
// of their own: listing a folder and looking at each entry is most of a
// scan's time, and the machine has more than one processor. The scan still
// sees the walk's exact order: next() hands out the folders depth first, each
// folder before its subfolders, subfolders in listing order, and the scan
// recurses in that same order. Readers always take the earliest folder of
// that order that nobody reads yet, and stop when too much waits unused; a
// folder the scan needs that no reader has taken, the scan reads itself.
//
// A tree of any depth is a normal input: nothing recurses once per level,
// each folder keeps only its own name (the path of the folder handed out is
// one string that grows and shrinks with the walk), the folders not read
// yet are kept in walk order in a list where each read folder makes way for
// its subfolders, and every folder is opened relative to an open folder
// above it, one name at a time, so no path is ever too long to open.
//
// The walk never leaves the file system it started on, stops at every
// mount point (bind mounts of a folder of the same file system included, so
// no file is listed twice), never follows a symbolic link and never enters
// a hidden folder; a folder that cannot be opened comes out empty, marked as
// not opened. What could not be read comes out with each listing. Which files a scan sees is its file mask (the
// attribute mask of the listing: plain files only by default, hidden files or every entry when a scan asks) and then
// its filter. The folders it passes by, hidden ones and mount points, are counted for the scans that report
// sub-folders.
//
// A scan that needs figures of each folder's files rather than the files
// (totals, counts, the latest time) has them summed on the readers'
// threads instead: it gives a summary for each folder, which sees every
// file that passes the file mask, and no file is listed. Its thread then
// only adds up one summary per folder.

#include "core/readmisses.h"
#include "platform/fdhandle.h"
#include "platform/fsentry.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class FolderReader {
public:
    struct Name {
        size_t offset;
        size_t length;
    };
    struct File {
        Name name;
        FileSize size;
        UnixTime writeTime;
        UnixTime accessTime;
        UnixTime creationTime;
        int attr;
        std::uint32_t writeTimeNs;
        NanoTime changeTime;
        ino_t inode;
        std::uint32_t links; // names of the file, this one included
    };
    // A folder's files summed by a reader (see the class comment); each scan
    // derives its own.
    class Summary {
    public:
        virtual ~Summary() = default;
        // Runs on a reader's thread, once for each file of the folder.
        virtual void add(const DirEntry& file) = 0;
    };
    // Makes the empty summary of a folder; runs on the readers' threads.
    using NewSummary = std::function<std::unique_ptr<Summary>()>;

    struct Listing {
        // The folder as the walk names it. The reader leaves it empty (see
        // folder()); FolderWalk fills it in while its callbacks run.
        std::string folder;
        size_t depth = 0; // 0 for the root, 1 for its subfolders, ...
        dev_t device = 0; // of every file listed
        bool opened = false;
        std::string names; // the names of files and subfolders, back to back
        std::vector<Name> subfolders;
        std::vector<File> files;
        // Hidden folders (seen only when the file mask asks for hidden
        // entries) and folders of another file system: never entered.
        size_t foldersPassedBy = 0;
        // Of a walk with summaries: the files of the folder, summed.
        std::unique_ptr<Summary> summary;
        // What could not be read: entries by their names, the folder itself
        // (not opened, or not read to the end) as "".
        ReadMisses missed;

        std::string_view name(Name n) const { return std::string_view(names).substr(n.offset, n.length); }
        // The file as the walk saw it, for deleting exactly that file later.
        FileIdentity identity(const File& f) const
        {
            return {device, f.inode, f.size, f.writeTime, f.writeTimeNs, f.changeTime};
        }
    };
    // Runs on the readers' threads.
    using Filter = std::function<bool(const DirEntry& file)>;

    // Entries (files and folders) read before the readers wait for the scan.
    static constexpr size_t kDefaultReadAhead = size_t{256} * 1024;

    // Folders held open at most, to open their subfolders from (see read()).
    static constexpr size_t kMaxOpenFolders = 64;

    // The file mask that lists plain files only (no hidden or system file).
    static constexpr int kPlainFiles = 0;

    // A root as walks name it: as given, without trailing separators ("/"
    // stays "/").
    static std::string rootName(std::string root);

    // Starts reading at root, a folder on the file system `device`. Files
    // come through when they pass fileMask (faHidden, faSysFile: see
    // listDirectory) and then the filter.
    FolderReader(std::string root, dev_t device, Filter filter, int fileMask = kPlainFiles,
                 size_t readAhead = kDefaultReadAhead);
    // As above, but the files that pass fileMask are summed in a summary of
    // each folder instead of listed.
    FolderReader(std::string root, dev_t device, NewSummary newSummary, int fileMask = kPlainFiles,
                 size_t readAhead = kDefaultReadAhead);
    // Stops reading, leaving folders half read, and waits for the threads.
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Moves the next folder of the walk into out. While it is not read yet,
    // calls keepWaiting every few milliseconds; false when keepWaiting said
    // no (then for good, and the readers stop at once) or the walk is over.
    bool next(Listing& out, const std::function<bool()>& keepWaiting);
    // The path of the folder next() handed out last, as the walk names it.
    const std::string& folder() const { return folder_; }

private:
    struct Node;
    using NodePtr = std::shared_ptr<Node>;
    struct Cursor {
        NodePtr node;
        size_t nextChild;
        size_t pathSize; // of folder_ at this folder
    };
    // What a thread collects while it lists a folder, kept from one folder
    // to the next so that each listing is built with one allocation per
    // part, of its exact size.
    struct Scratch {
        std::string names;
        std::vector<Name> subfolders;
        std::vector<File> files;
        std::vector<NodePtr> children;
    };

    FolderReader(std::string root, dev_t device, Filter filter, NewSummary newSummary, int fileMask, size_t readAhead);
    void readerLoop();
    // Called with the lock held.
    void stop();
    // Lists the node's folder; called without the lock held.
    void read(Node& node, Scratch& scratch);
    // Opens the parent of the node, whose own descriptor was not kept, one
    // folder at a time down from the nearest folder above that is held
    // open (or from the root); called without the lock held.
    FdHandle openParent(const Node& node);
    // The node's path, built from the names on the way down.
    static std::string pathOf(const Node& node);
    // Publishes what read() found; called with the lock held.
    void finishRead(const NodePtr& node);
    NodePtr advance();
    // Lists the node on the scan's thread; called with the lock held.
    void readHere(const NodePtr& node, std::unique_lock<std::mutex>& lock);
    // The earliest folder nobody reads yet, while the read-ahead allows.
    NodePtr takeUnread();
    // The earliest folder nobody reads yet, now marked as being read;
    // called with the lock held and unreadCount_ above 0.
    NodePtr takeEarliest();

    const dev_t device_;
    const Filter filter_;
    const NewSummary newSummary_;
    const int listMask_;
    const size_t readAhead_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // The folders not read yet and those being read, in walk order (see
    // finishRead()); unreadCount_ of them are not being read.
    std::list<NodePtr> unread_;
    size_t unreadCount_ = 0;
    size_t readersBusy_ = 0;
    size_t readyEntries_ = 0; // read but not yet taken by the scan
    bool stopping_ = false;
    std::atomic<bool> stopListing_{false}; // set with stopping_: ends a listing midway
    std::atomic<size_t> openFolders_{0};   // see kMaxOpenFolders

    // The scan's side: the folders it is inside, and whether it began.
    std::vector<Cursor> path_;
    std::string folder_; // the path of path_.back()
    Scratch scanScratch_;
    NodePtr root_;
    bool started_ = false;
    bool gaveUp_ = false;

    std::vector<std::thread> readers_; // last: they start once all above is ready
};
