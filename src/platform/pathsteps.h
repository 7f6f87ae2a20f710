#pragma once
// Paths of any length. A walk reaches folders at any depth, but the system
// takes a path whole only while it is shorter than PATH_MAX (4,096 bytes):
// a longer one is followed a folder at a time from the root, each step
// opened in the folder before it without following a link. A path that
// fits is given to the system whole, so the common case costs nothing more.

#include "fdhandle.h"

#include <string>

// Splits a path into its folder and its last name: "/a/b" into "/a" and
// "b", "b" into "." and "b", "/" into "/" and "". Trailing separators are
// dropped first.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// Opens a folder one step at a time from the root (or from the current
// folder for a relative path) with O_NOFOLLOW, so that no link on the way
// is followed, the last step included. Invalid on failure, with errno set.
FdHandle OpenFolderByStepsNoLinks(const std::string& folder);

// Where a path's last part is reached from: for a path that fits, the
// current folder and the whole path (the system follows it); for a longer
// one, its folder opened by steps without links and its last name. Calls
// given folder() and name() (openat, statx ...) act on the path's file.
class PathAt {
public:
    // A path that fits is used where it is: it must outlive the object.
    explicit PathAt(const std::string& path);
    explicit PathAt(std::string&&) = delete;
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;

    // False when the folder of a long path could not be opened.
    bool valid() const { return folder_ != -1 || held_.valid(); }
    int folder() const { return held_.valid() ? held_.get() : folder_; }
    const char* name() const { return name_; }

private:
    FdHandle held_;
    int folder_ = -1;
    std::string lastName_;
    const char* name_ = "";
};
