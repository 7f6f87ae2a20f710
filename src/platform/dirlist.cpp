#include "dirlist.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kSpecialAttrs = faHidden | faSysFile | faVolumeID | faDirectory;

// Bytes of directory entries read per call: most folders fit in one.
constexpr size_t kListingBuffer = 32768;

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { close(fd_); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int fd_;
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The attributes that the name and the directory's type hint already tell,
// so that entries the mask rejects need no statx. -1 when the type is
// unknown and the entry has to be looked at.
int attrsFromHint(const char* name, unsigned char type)
{
    const int hidden = name[0] == '.' ? faHidden : 0;
    switch (type) {
    case DT_REG:
        return hidden;
    case DT_DIR:
        return hidden | faDirectory;
    case DT_UNKNOWN:
        return -1;
    default:
        return hidden | faSysFile;
    }
}

std::string_view baseName(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1)
        return path;
    return path.substr(slash + 1);
}

} // namespace

bool entryMatchesMask(int attr, int mask)
{
    return (attr & kSpecialAttrs & ~mask) == 0;
}

bool statEntry(int dirFd, const char* name, DirEntry& out)
{
    struct statx st {};
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    out.name = name;
    int attr = name[0] == '.' ? faHidden : 0;
    if (S_ISREG(st.stx_mode))
        attr |= faArchive;
    else if (S_ISDIR(st.stx_mode))
        attr |= faDirectory;
    else
        attr |= faSysFile;
    if ((st.stx_mode & S_IWUSR) == 0)
        attr |= faReadOnly;
    out.attr = attr;
    out.size = static_cast<FileSize>(st.stx_size);
    out.creationTime = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : kNoTime;
    out.accessTime = st.stx_atime.tv_sec;
    out.writeTime = st.stx_mtime.tv_sec;
    out.writeTimeNs = st.stx_mtime.tv_nsec;
    out.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    out.inode = static_cast<ino_t>(st.stx_ino);
    out.links = st.stx_nlink;
    out.mountRoot = (st.stx_attributes & st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    return true;
}

bool lookupEntry(const std::string& path, int attrMask, DirEntry& out)
{
    if (path.empty() || !statEntry(AT_FDCWD, path.c_str(), out))
        return false;
    out.name = baseName(path);
    out.attr = (out.attr & ~faHidden) | (out.name.front() == '.' ? faHidden : 0);
    return entryMatchesMask(out.attr, attrMask);
}

bool listDirectory(const std::string& folder, const NamePattern& pattern, int attrMask,
                   const std::function<void(const DirEntry&)>& onEntry, const std::atomic<bool>* stop)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const FdCloser closer(fd);
    const bool everyName = pattern.matchesEverything();
    DirEntry entry; // reused, so that its name keeps its buffer
    // The directory read straight into a buffer of our own: a DIR stream
    // would cost two fcntl calls and a status of the folder for each folder.
    alignas(dirent64) char buffer[kListingBuffer];
    for (;;) {
        const ssize_t filled = getdents64(fd, buffer, sizeof buffer);
        if (filled <= 0)
            return true; // the end, or a folder that went away midway: what was read stands
        for (ssize_t at = 0; at < filled;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            at += d->d_reclen;
            if (stop && stop->load(std::memory_order_relaxed))
                return true;
            const char* name = d->d_name;
            if (isDotOrDotDot(name))
                continue;
            const int hinted = attrsFromHint(name, d->d_type);
            if (hinted >= 0 && !entryMatchesMask(hinted, attrMask))
                continue;
            if (!everyName && !pattern.matches(name))
                continue;
            // The entry may have gone, or changed type, since it was read.
            if (!statEntry(fd, name, entry) || !entryMatchesMask(entry.attr, attrMask))
                continue;
            onEntry(entry);
        }
    }
}
