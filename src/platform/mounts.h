#pragma once
// Where walks stop: a folder on which a file system is mounted, or a bind
// mount of a folder (of the same file system or another), is the root of
// another drive. A bind mount keeps the device number of the folder it
// shows, so comparing devices is not enough; the system says which folders
// are mount roots (statx's STATX_ATTR_MOUNT_ROOT), and on kernels that do
// not say, the mount table of /proc/self/mountinfo does.

#include "fsentry.h"

#include <functional>
#include <string>

// Whether the folder entry (as statEntry or listDirectory gave it), found at
// path, is a mount point. path is only read on kernels without the
// attribute, or by a check that tests put in place.
bool isMountPoint(const std::string& path, const DirEntry& folder);
// Whether isMountPoint reads the path it is given at all: walks build a
// folder's path for it only then.
bool mountCheckNeedsPath();

// Adds a check of its own to isMountPoint for the life of the object: a
// folder the check calls a mount point is one. Tests use it to cover the
// walks' rule where they may not mount.
class ScopedMountPointCheck {
public:
    explicit ScopedMountPointCheck(std::function<bool(const std::string& path)> check);
    ~ScopedMountPointCheck();
    ScopedMountPointCheck(const ScopedMountPointCheck&) = delete;
    ScopedMountPointCheck& operator=(const ScopedMountPointCheck&) = delete;
};
