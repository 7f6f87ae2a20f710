#pragma once
// Removing exactly the file that was listed. Between a listing and the
// user's confirmation anything may happen on the disk: a file replaced by
// another of the same name, a folder on its path swapped for a symbolic link
// to somewhere else. So the path is walked again from the root without
// following any link, the name is looked at in the folder so reached, and
// only a file that is still the listed one (device, inode, size,
// modification and change times) is removed, by name in that open folder.

#include "fdhandle.h"
#include "fsentry.h"

#include <cstdint>
#include <string>

struct statx;

// Opens a folder (absolute, or relative to the current folder) following
// no symbolic link on the way, its last step included: openat2 with
// RESOLVE_NO_SYMLINKS where the kernel has it, else one openat with
// O_NOFOLLOW | O_DIRECTORY per step. Mount points on the way are crossed
// (paths name them), the identity check at the end tells whether the file
// reached is the one listed. Invalid on failure, with errno set (ELOOP or
// ENOTDIR when a link or a file is in the way).
FdHandle openFolderNoLinks(const std::string& folder);

// The identity of name in an open folder, without following a link (of the
// open file itself when name is ""); names, when given, is set to the
// file's number of names (hard links).
bool identityAt(int folderFd, const char* name, FileIdentity& out, std::uint32_t* names = nullptr);
// The identity a statx call reported (with STATX_BASIC_STATS).
FileIdentity identityOfStatx(const struct statx& st);
// The identity of what path leads to when no link is followed on the way.
bool identityNoLinks(const std::string& path, FileIdentity& out);

enum class RemoveMethod { Delete, Trash };
enum class RemoveOutcome {
    Removed,
    Changed, // gone, moved, replaced, changed, or now reached through a link: left alone
    Failed,  // still the listed file, but the system refused to remove it
};

// Removes the file at path when it still is the listed one: for good with
// unlinkat on its folder, or into the desktop's trash. GIO's trash takes a
// path, so there the check is made right before GIO renames the file into
// the trash; a swap in between sends another file of that name to the trash
// (recoverable), never deletes it.
// names, when given, is set to the file's number of names right before the
// removal (a file with other names keeps its bytes on the disk).
// Removing one name of a file changes the file's change time, which the
// listed identities of its other names then no longer match: changedTo,
// when given, is set to the change time the removal left a file with other
// names, for the caller that removes those names next.
RemoveOutcome removeIfUnchanged(const std::string& path, const FileIdentity& listed, RemoveMethod how,
                                std::uint32_t* names = nullptr, NanoTime* changedTo = nullptr);

// Removes the empty folder at path when it still is the folder expected
// (same device and inode), reached without links. False otherwise.
bool removeEmptyFolderIfSame(const std::string& path, const FileIdentity& expected);
