#pragma once
// The drive map: letters standing for root folders. By default c: is "/" and
// the next letters (up to z:) go to the other mounted real file systems in
// mount-point order: those from a block device (except squashfs images) and
// network ones (NFS, SMB, sshfs ...); proc, sysfs, tmpfs, cgroup, overlay and
// the like are not drives. KELVANE_DRIVES ("c=/srv;d=/home/ann") replaces the
// map; its letters are sorted, a letter given twice keeps its first root, and
// items that are not a letter, "=" and an absolute folder are ignored. A
// root given there through a symbolic link is walked from the folder the
// link leads to (resolved when the map is read): walks and deletions never
// follow a link, and every path a drive lists must lead to its file without
// one.

#include "fsentry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Drive {
    char letter = 'c'; // lower case
    std::string root;  // the folder walked, no trailing "/" except for "/"
    std::string shown; // as the map names it, when not root (a link on the way)

    const std::string& name() const { return shown.empty() ? root : shown; }
};

struct DriveGeometry {
    std::int64_t sectorsPerCluster = 0;
    std::int64_t bytesPerSector = 512;
    std::int64_t freeClusters = 0;
    std::int64_t totalClusters = 0;
    std::int64_t clusterBytes() const { return sectorsPerCluster * bytesPerSector; }
};

class DriveMap {
public:
    // Read afresh at each call (mounts come and go).
    static std::vector<Drive> drives();
    // The map a KELVANE_DRIVES value gives.
    static std::vector<Drive> fromSetting(std::string_view setting);
    // The default map for the text of /proc/self/mountinfo.
    static std::vector<Drive> fromMountInfo(std::string_view mountInfo);
    static std::optional<Drive> find(char letter);
    // "c: [/]": the letter, a colon, a blank and the root in brackets, as
    // the map names it.
    static std::string entryText(const Drive& drive);
    // The drive whose root holds the user's home folder (the longest root
    // that is a prefix of it), links resolved on both sides.
    static std::optional<Drive> current();
    // The drive whose root holds path (longest matching root, by the folder
    // walked or by the name the map gives it).
    static std::optional<Drive> driveOf(const std::string& path);
};

// Geometry of the file system holding path, through statvfs: 512-byte
// sectors, clusters of the fragment size. False when statvfs fails.
bool driveGeometry(const std::string& path, DriveGeometry& out);

// The bytes free to the user on the file system holding path: the blocks
// available to unprivileged users times the fragment size (statvfs), 64-bit.
// False when statvfs fails.
bool driveFreeBytes(const std::string& path, FileSize& out);
