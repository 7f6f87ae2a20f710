#include "core/deletefoldertree.h"

#include "core/filehelpers.h"
#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "platform/listedremoval.h"
#include "platform/mounts.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The names in an open folder, all read before any of them is removed: a
// folder changed while it is being read may skip or repeat names.
std::vector<std::string> entryNames(int folderFd)
{
    std::vector<std::string> names;
    const int copy = fcntl(folderFd, F_DUPFD_CLOEXEC, 0); // fdopendir takes ownership
    if (copy < 0)
        return names;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(copy));
    if (!dir) {
        close(copy);
        return names;
    }
    while (const dirent* d = readdir(dir.get())) {
        const std::string_view name = d->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

// Gives the owner the write bit, as removing the read-only attribute does.
// Never through a link: AT_SYMLINK_NOFOLLOW refuses one.
void clearReadOnlyAt(int folderFd, const std::string& name)
{
    struct stat st {};
    if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode))
        fchmodat(folderFd, name.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
}

bool isFolder(const FdHandle& fd, const FileIdentity& expected)
{
    FileIdentity now;
    return fd.valid() && identityAt(fd.get(), "", now) && now.sameObject(expected);
}

// One removal: the counts, the stop flag and the file system it stays on.
class TreeRemover {
public:
    TreeRemover(bool recycle, const AttributeQuestion& ask, dev_t device)
        : recycle_(recycle), ask_(ask), device_(device)
    {}

    // Removes entry, found in the open folder parentFd (the tree's parent,
    // whose descriptor the caller keeps) at parentPath.
    void removeTop(int parentFd, const std::string& parentPath, const DirEntry& entry)
    {
        const std::string path = JoinPath(parentPath, entry.name);
        switch (EntryKind(entry)) {
        case 0:
            removeTree(parentFd, path, entry);
            break;
        case 2:
            removeFile(parentFd, path, entry);
            break;
        default:
            break;
        }
    }

    FolderTreeResult result() const
    {
        using End = FolderTreeResult::End;
        const End end = stopped_ ? End::Stopped : lost_ ? End::Changed : leftMount_ ? End::LeftBehind : End::Removed;
        return {fileCount_, byteTotal_, end, false};
    }

private:
    // A folder being emptied: its name in its parent, what it is, the size
    // of its path (the walk keeps one path, which grows and shrinks as it
    // goes down and up, so a deep tree costs memory in proportion to its
    // depth), and the names not yet handled.
    struct Level {
        std::string name;
        FileIdentity identity;
        std::size_t pathSize;
        std::vector<std::string> names;
        std::size_t next = 0;
    };

    // Opens the sub-folder entry of folderFd, unless it is a mount point or
    // not the folder that was looked at.
    FdHandle enter(int folderFd, const std::string& path, const DirEntry& entry)
    {
        if (entry.device != device_ || isMountPoint(path, entry)) {
            leftMount_ = true; // another drive: it stays
            return FdHandle();
        }
        FdHandle fd(openat(folderFd, entry.name.c_str(), kFolderFlags));
        if (!isFolder(fd, entry.identity()))
            return FdHandle(); // cannot be entered (or changed meanwhile): skipped
        return fd;
    }

    void removeTree(int topParentFd, const std::string& topPath, const DirEntry& top)
    {
        FdHandle current = enter(topParentFd, topPath, top);
        if (!current.valid())
            return;
        std::vector<Level> levels;
        std::string path = topPath;
        levels.push_back({top.name, top.identity(), path.size(), entryNames(current.get())});
        while (!levels.empty() && !stopped_) {
            Level& level = levels.back();
            if (level.next < level.names.size()) {
                const std::string& name = level.names[level.next++];
                DirEntry child;
                if (!statEntry(current.get(), name.c_str(), child))
                    continue;
                path.resize(level.pathSize);
                path.append(1, kPathDelim).append(name);
                if (EntryKind(child) == 2) {
                    removeFile(current.get(), path, child);
                } else if (EntryKind(child) == 0) {
                    FdHandle sub = enter(current.get(), path, child);
                    if (!sub.valid())
                        continue;
                    std::vector<std::string> names = entryNames(sub.get());
                    current = std::move(sub); // the parent's descriptor is let go
                    levels.push_back({name, child.identity(), path.size(), std::move(names)});
                }
                continue;
            }
            // The folder is done: back to its parent, which must be the
            // folder it was entered from, then remove it (it stays when not
            // empty).
            const Level done = std::move(levels.back());
            levels.pop_back();
            if (levels.empty()) {
                current = FdHandle();
                unlinkat(topParentFd, done.name.c_str(), AT_REMOVEDIR);
                break;
            }
            FdHandle parent(openat(current.get(), "..", kFolderFlags));
            if (!isFolder(parent, levels.back().identity)) {
                lost_ = true; // the tree was moved meanwhile: stop here
                return;
            }
            current = std::move(parent);
            unlinkat(current.get(), done.name.c_str(), AT_REMOVEDIR);
        }
    }

    void removeFile(int parentFd, const std::string& path, const DirEntry& entry)
    {
        FileIdentity seen = entry.identity();
        for (const int attribute : {faReadOnly, faHidden, faSysFile}) {
            if (!(entry.attr & attribute))
                continue;
            if (!ask_(attributeQuestion(path, attribute))) {
                stopped_ = true;
                return;
            }
            // The question may have been open for long: what the user said
            // yes to is the file as it was seen, and a file rewritten
            // meanwhile (even with its times put back) is another matter.
            FileIdentity now;
            if (!identityAt(parentFd, entry.name.c_str(), now) || !(now == seen))
                return;
            // A hidden name needs no change, and a system entry is removed as
            // it is: only read-only is an attribute to take away (which
            // changes the file's change time).
            if (attribute == faReadOnly) {
                clearReadOnlyAt(parentFd, entry.name);
                if (!identityAt(parentFd, entry.name.c_str(), seen))
                    return;
            }
        }
        bool removed = false;
        if (recycle_) {
            // The bin takes a path: it must still lead to the file seen in
            // the open folder.
            removed = removeIfUnchanged(path, seen, RemoveMethod::Trash) == RemoveOutcome::Removed;
        } else {
            removed = unlinkat(parentFd, entry.name.c_str(), 0) == 0;
        }
        if (removed) {
            ++fileCount_;
            byteTotal_ += entry.size;
        }
    }

    const bool recycle_;
    const AttributeQuestion& ask_;
    const dev_t device_;
    std::int64_t fileCount_ = 0;
    FileSize byteTotal_ = 0;
    bool stopped_ = false;
    bool leftMount_ = false;
    bool lost_ = false;
};

} // namespace

std::string attributeQuestion(const std::string& path, int attribute)
{
    const char* what = attribute == faReadOnly ? " is read-only, "
                       : attribute == faHidden ? " is hidden, "
                                               : " is a system file, ";
    return path + what + "delete this file and continue deleting other files? ";
}

FolderTreeResult DeleteFolderTree(const std::string& folder, bool recycle, const AttributeQuestion& ask,
                                  const FileIdentity* expected)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == kPathDelim)
        path.pop_back();
    const std::size_t slash = path.rfind(kPathDelim);
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "/")
        return {};

    // The folder is removed as one entry of its parent.
    const FdHandle parentFd = openFolderNoLinks(parent);
    DirEntry entry;
    if (!parentFd.valid() || !statEntry(parentFd.get(), name.c_str(), entry))
        return {};
    if (expected && !entry.identity().sameObject(*expected)) {
        FolderTreeResult moved;
        moved.end = FolderTreeResult::End::Changed;
        return moved;
    }
    TreeRemover remover(recycle, ask, entry.device);
    remover.removeTop(parentFd.get(), parent, entry);
    FolderTreeResult result = remover.result();
    struct stat st {};
    result.folderRemoved = fstatat(parentFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    // A walk that ran to its end has removed the tree only if the folder is
    // gone: a file the system would not remove keeps it.
    if (result.end == FolderTreeResult::End::Removed && !result.folderRemoved)
        result.end = FolderTreeResult::End::LeftBehind;
    return result;
}
