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

#include "fsentry.h"
#include "namepattern.h"

#include <atomic>
#include <functional>
#include <string>

// Whether an entry with these attributes passes the mask.
bool entryMatchesMask(int attr, int mask);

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
