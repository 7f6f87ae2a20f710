#pragma once
// Directory listing with the find-first rules the tools rely on. An entry is
// returned when its name matches the pattern and each of its special
// attributes (hidden, system, volume, folder) is asked for in the mask; plain
// files (read-only and archive only) are always returned. So mask faDirectory
// gives plain files and folders but no hidden or system entries, mask 43
// every file but system files and folders, mask 63 every entry. "." and ".."
// are never returned. Symbolic links are never followed: they are system
// entries. Entries come in directory order.
//
// Listing is built for walks over a million files: the name and the type
// the directory reports decide most rejections before any statx, and one
// entry object is reused for the whole listing.

#include "fdhandle.h"
#include "fsentry.h"
#include "namepattern.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>

// Whether an entry with these attributes passes the mask.
inline bool entryMatchesMask(int attr, int mask)
{
    constexpr int kSpecialAttrs = faHidden | faSysFile | faVolumeID | faDirectory;
    return (attr & kSpecialAttrs & ~mask) == 0;
}

// Whether an error of a listed entry (opened or looked at without following
// a link) says it is no longer there as it was listed: gone, or replaced by
// a link or by something that is not a folder. Nothing of it is left to
// read, so it is no miss.
inline bool goneSinceListed(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// Bytes of directory entries read per call: most folders fit in one.
inline constexpr size_t kListingBuffer = 32768;

// Reads one folder's matching entries, one at a time, for walks over
// millions of entries: no call through a function object per entry, and
// the open folder can be kept to open its subfolders relative to it, which
// spares the system a lookup of every folder on the way down.
class DirectoryReader {
public:
    // Whether a symbolic link in place of the folder is followed: walks
    // never go through one, even when a folder is swapped for a link after
    // it was listed.
    enum class Links { Follow, Refuse };

    // Opens path: absolute, or relative to the open folder dirFd.
    DirectoryReader(int dirFd, const char* path, Links links, const NamePattern& pattern, int attrMask);
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    bool opened() const { return folder_.valid(); }
    // Why the folder could not be opened or its listing ended early: an
    // errno value, 0 when it did not or when the folder is gone.
    int error() const { return error_; }
    // Told each matching entry that next() passes by because it could not be
    // looked at (and is not gone since it was listed), with the errno value.
    void onMissed(std::function<void(const char* name, int error)> missed) { missed_ = std::move(missed); }
    // The next matching entry, valid until the next call; nullptr at the
    // end, once *stop is true (when given), or when the folder went away
    // midway or could not be read further (what was read stands).
    const DirEntry* next(const std::atomic<bool>* stop = nullptr);
    // Hands the open folder over (closed, if it could not be opened); the
    // reader ends with it.
    FdHandle release();

private:
    bool fill();

    FdHandle folder_;
    const NamePattern& pattern_;
    const int attrMask_;
    int error_ = 0;
    std::function<void(const char*, int)> missed_;
    long filled_ = 0;
    long at_ = 0;
    DirEntry entry_; // reused, so that its name keeps its buffer
    // The directory read straight into a buffer of our own: a DIR stream
    // would cost two fcntl calls and a status of the folder for each folder.
    alignas(8) char buffer_[kListingBuffer];
};

// Calls onEntry for each matching entry of folder; false when the folder
// cannot be opened. Once *stop is true (when given), the listing ends early.
bool listDirectory(const std::string& folder, const NamePattern& pattern, int attrMask,
                   const std::function<void(const DirEntry&)>& onEntry, const std::atomic<bool>* stop = nullptr);

// Looks one path up as an entry (by lstat); its name is the path's last
// component. False when it does not exist or does not pass the mask: faAnyFile for any attributes, faAnyFile &
// ~faDirectory for "any but folder".
bool lookupEntry(const std::string& path, int attrMask, DirEntry& out);

// Fills an entry from a path relative to an open directory descriptor (or an
// absolute path with AT_FDCWD), without following a link. The name is set
// to `name`, and hidden follows its first character.
bool statEntry(int dirFd, const char* name, DirEntry& out);
