/*
 * Builds and removes a chain of nested folders of one name under a base folder. Each folder is
 * opened relative to the descriptor of the one above, so no long path ever reaches the kernel.
 * folder() only builds the long path as a string, and write() reaches a level the same way.
 */
#include "support/longpathchain.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder at level (0 for the base); -1 on failure.
int openLevel(const std::string& base, const std::string& name, int level)
{
    int fd = open(base.c_str(), kFolderFlags);
    // Each descriptor is closed once the next is open, and a failed step leaves -1 with nothing
    // open.
    for (int i = 0; i < level && fd >= 0; ++i) {
        const int next = openat(fd, name.c_str(), kFolderFlags);
        close(fd);
        fd = next;
    }
    return fd;
}

// Removes the files of an open folder (the chain's next folder is left).
void removeFiles(int folderFd, const std::string& keep)
{
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate keeps folderFd
    // open for the unlinks.
    const int copy = dup(folderFd);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* d = readdir(dir)) {
        const std::string_view n = d->d_name;
        if (n != "." && n != ".." && n != keep)
            names.emplace_back(n);
    }
    closedir(dir);
    // Names are gathered before any unlink so that removals do not disturb the readdir walk. Flag
    // 0 removes files but not folders.
    for (const std::string& n : names)
        unlinkat(folderFd, n.c_str(), 0);
}

} // namespace

LongPathChain::LongPathChain(const std::string& base, const std::string& name, int levels)
    : base_(base), name_(name), levels_(levels)
{
    int fd = open(base.c_str(), kFolderFlags);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        // An existing folder is reused, because only the openat decides whether the level exists.
        mkdirat(fd, name.c_str(), 0755);
        const int next = openat(fd, name.c_str(), kFolderFlags);
        close(fd);
        fd = next;
    }
    if (fd < 0)
        throw std::runtime_error("cannot make the folder chain");
    close(fd);
}

LongPathChain::~LongPathChain()
{
    int fd = openLevel(base_, name_, levels_);
    // Works bottom up, so each folder is empty when it is removed through "..". With 3 levels, it
    // removes level 3 from level 2, then 2 from 1, then 1 from the base, which stays.
    for (int level = levels_; level > 0 && fd >= 0; --level) {
        removeFiles(fd, name_);
        const int parent = openat(fd, "..", kFolderFlags);
        close(fd);
        fd = parent;
        if (fd >= 0)
            unlinkat(fd, name_.c_str(), AT_REMOVEDIR);
    }
    if (fd >= 0)
        close(fd);
}

std::string LongPathChain::folder(int level) const
{
    std::string path = base_;
    for (int i = 0; i < level; ++i)
        path += "/" + name_;
    return path;
}

std::string LongPathChain::write(int level, const std::string& fileName, const std::string& bytes) const
{
    const int fd = openLevel(base_, name_, level);
    if (fd < 0)
        throw std::runtime_error("cannot open a level of the folder chain");
    const int file = openat(fd, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    close(fd);
    const bool written = file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (file >= 0)
        close(file);
    if (!written)
        throw std::runtime_error("cannot write into the folder chain");
    // With base /tmp/x, name n, level 2 and file f.txt, this returns /tmp/x/n/n/f.txt.
    return folder(level) + "/" + fileName;
}
