#pragma once
// The last look at a file found under "Same contents" before it is removed.
// The scan found it equal to the other files of its group, but files change
// between the scan and the deletion, and the identity check misses a
// change made within the clock tick of the listing; more to the point, the
// copy that was to stay may have changed or gone, and the marked file be
// the last of its contents. So right before its removal the file is compared
// byte for byte with a copy of its group that stays, both opened without
// following links and both still the files listed.

#include "platform/fsentry.h"

#include <string>
#include <unordered_map>
#include <vector>

class CopyCheck {
public:
    struct Copy {
        std::string path;
        FileIdentity identity; // as listed
        bool marked = false;
    };

    // One group of equal files, as the list shows it.
    void addGroup(std::vector<Copy> copies);

    // Whether a marked file of a group added may go: it still is the file
    // listed, and so is one of the group's copies that stay, with the same
    // bytes. When every copy of the group is marked (which the user was
    // asked about), the copies that stay are the others still on the disk,
    // and the last of them goes as the user agreed, once no other copy of
    // the group is left at its path. A file of no group is not held back.
    bool mayRemove(const std::string& path, const FileIdentity& listed) const;

private:
    struct Where {
        std::size_t group;
        std::size_t copy;
    };
    std::vector<std::vector<Copy>> groups_;
    std::unordered_map<std::string, Where> byPath_;
};

// Whether the files at two paths, reached without following any link, are
// still the files listed and hold the same bytes. False when either cannot
// be read.
bool SameBytesAsListed(const std::string& pathA, const FileIdentity& listedA, const std::string& pathB,
                       const FileIdentity& listedB);
