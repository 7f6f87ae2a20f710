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

// What a listed file was when it was listed. A deletion goes ahead only
// while the file on the path still is this one: same device and inode, same
// size, same modification time to the nanosecond.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    FileSize size = 0;
    UnixTime writeTime = kNoTime;
    std::uint32_t writeTimeNs = 0;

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
    dev_t device = 0;        // lets a walk stop at another mounted file system
    ino_t inode = 0;         // with device, size and write time: which file was listed
    std::uint32_t links = 1; // names of the file (hard links), this one included
    // The folder is where a file system, or a bind mount of a folder, is
    // mounted (as the system reports it; see isMountPoint in mounts.h).
    bool mountRoot = false;

    FileIdentity identity() const { return {device, inode, size, writeTime, writeTimeNs}; }
};
