#include "dirlist.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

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

bool statEntry(int dirFd, const char* name, DirEntry& out)
{
    struct statx st; // not cleared first: the system fills it, and this runs for every entry
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    out.name.clear(); // then append: cheaper than a general assignment, which must allow for overlap
    out.name.append(name, std::strlen(name));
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
    out.changeTime = nanoTimeOf(st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec);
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

DirectoryReader::DirectoryReader(int dirFd, const char* path, Links links, const NamePattern& pattern, int attrMask)
    : folder_(openat(dirFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0))),
      pattern_(pattern), attrMask_(attrMask), error_(folder_.valid() || goneSinceListed(errno) ? 0 : errno)
{}

FdHandle DirectoryReader::release()
{
    filled_ = at_ = 0;
    return std::move(folder_);
}

bool DirectoryReader::fill()
{
    if (!folder_.valid())
        return false;
    filled_ = getdents64(folder_.get(), buffer_, sizeof buffer_);
    at_ = 0;
    if (filled_ < 0 && !goneSinceListed(errno))
        error_ = errno;
    return filled_ > 0; // the end, a folder that went away midway, or an error
}

const DirEntry* DirectoryReader::next(const std::atomic<bool>* stop)
{
    static_assert(alignof(dirent64) <= 8, "the buffer is aligned for directory entries");
    for (;;) {
        if (at_ >= filled_ && !fill())
            return nullptr;
        const auto* d = reinterpret_cast<const dirent64*>(buffer_ + at_);
        at_ += d->d_reclen;
        if (stop && stop->load(std::memory_order_relaxed))
            return nullptr;
        const char* name = d->d_name;
        if (isDotOrDotDot(name))
            continue;
        const int hinted = attrsFromHint(name, d->d_type);
        if (hinted >= 0 && !entryMatchesMask(hinted, attrMask_))
            continue;
        if (!pattern_.matchesEverything() && !pattern_.matches(name))
            continue;
        // The entry may have gone, or changed type, since it was read. In a
        // folder that can be read but not searched, every entry fails.
        if (!statEntry(folder_.get(), name, entry_)) {
            if (missed_ && !goneSinceListed(errno))
                missed_(name, errno);
            continue;
        }
        if (!entryMatchesMask(entry_.attr, attrMask_))
            continue;
        return &entry_;
    }
}

bool listDirectory(const std::string& folder, const NamePattern& pattern, int attrMask,
                   const std::function<void(const DirEntry&)>& onEntry, const std::atomic<bool>* stop)
{
    DirectoryReader reader(AT_FDCWD, folder.c_str(), DirectoryReader::Links::Follow, pattern, attrMask);
    if (!reader.opened())
        return false;
    while (const DirEntry* entry = reader.next(stop))
        onEntry(*entry);
    return true;
}
