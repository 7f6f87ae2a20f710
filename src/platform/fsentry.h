#pragma once
// One entry of a directory listing, with the attribute bits the tools test.
// Names are bytes: Linux allows any byte but '/' and NUL, and a name that is
// not valid UTF-8 must still reach the very file that was listed.

#include <cstdint>
#include <string>
#include <sys/types.h>

using FileSize = std::int64_t;

// The one path separator of this build: JoinPath, folder parts and
// extensions all use it.
inline constexpr char kPathDelim = '/';

// Attribute bits, numbered as the tools and their masks expect them.
enum FileAttr : int {
    faReadOnly = 0x01,  // the owner's write bit is clear
    faHidden = 0x02,    // the name begins with "."
    faSysFile = 0x04,   // neither a regular file nor a folder (links, devices, FIFOs, sockets)
    faVolumeID = 0x08,  // never set
    faDirectory = 0x10, // a folder (by lstat: links are never folders)
    faArchive = 0x20,   // every regular file
    faAnyFile = 0x3F,
};

// A point in time as the system reports it: seconds since 1970-01-01 UTC.
// kNoTime stands for a time the file system does not record (birth time on
// some file systems).
using UnixTime = std::int64_t;
inline constexpr UnixTime kNoTime = INT64_MIN;

// A point in time in one number: nanoseconds since 1970-01-01 UTC. Lists
// keep a change time for each of their files, millions of them, and the
// system sets change times from its clock, which such a number holds from
// the year 1677 to 2262 (beyond, it stops at its ends).
using NanoTime = std::int64_t;
inline constexpr NanoTime kNoNanoTime = INT64_MIN;
inline NanoTime nanoTimeOf(std::int64_t seconds, std::uint32_t nanoseconds)
{
    constexpr std::int64_t kBillion = 1'000'000'000;
    if (seconds >= INT64_MAX / kBillion)
        return INT64_MAX;
    if (seconds < INT64_MIN / kBillion + 1)
        return INT64_MIN + 1;
    return seconds * kBillion + nanoseconds;
}

// What a listed file was when it was listed. A deletion goes ahead only
// while the file on the path still is this one: same device and inode, same
// size, same modification time to the nanosecond, and the same change time.
// Users can put a modification time back (touch -r, rsync -t, restores) after
// rewriting a file; the change time only the system sets.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    FileSize size = 0;
    UnixTime writeTime = kNoTime;
    std::uint32_t writeTimeNs = 0;
    NanoTime changeTime = kNoNanoTime;

    bool operator==(const FileIdentity&) const = default;
    // The same file or folder, whatever became of its contents since.
    bool sameObject(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

struct DirEntry {
    std::string name; // without path
    int attr = 0;
    FileSize size = 0;
    UnixTime creationTime = kNoTime;
    UnixTime accessTime = kNoTime;
    UnixTime writeTime = kNoTime;
    std::uint32_t writeTimeNs = 0;
    NanoTime changeTime = kNoNanoTime; // set by the system at any change of the file
    dev_t device = 0;                  // lets a walk stop at another mounted file system
    ino_t inode = 0;                   // with device, size and the times: which file was listed
    std::uint32_t links = 1;           // names of the file (hard links), this one included
    // The folder is where a file system, or a bind mount of a folder, is
    // mounted (as the system reports it; see isMountPoint in mounts.h).
    bool mountRoot = false;

    FileIdentity identity() const { return {device, inode, size, writeTime, writeTimeNs, changeTime}; }
};
