#include "core/deletefoldertree.h"

#include "core/filehelpers.h"
#include "core/recycle.h"
#include "core/texthelpers.h"
#include "platform/dirlist.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An open file descriptor, closed with its scope.
class FdHandle {
public:
    explicit FdHandle(int fd) : fd_(fd) {}
    ~FdHandle()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FdHandle(const FdHandle&) = delete;
    FdHandle& operator=(const FdHandle&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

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

// One removal: the counts, the stop flag and the file system it stays on.
class TreeRemover {
public:
    TreeRemover(bool recycle, const AttributeQuestion& ask, dev_t device)
        : recycle_(recycle), ask_(ask), device_(device)
    {}

    void removeEntry(int parentFd, const std::string& parentPath, const DirEntry& entry)
    {
        const std::string path = JoinPath(parentPath, entry.name);
        switch (EntryKind(entry)) {
        case 0:
            removeFolder(parentFd, path, entry);
            break;
        case 2:
            removeFile(parentFd, path, entry);
            break;
        default:
            break;
        }
    }

    FolderTreeResult result() const { return {fileCount_, byteTotal_, !stopped_ && !leftMount_, false}; }

private:
    void removeFolder(int parentFd, const std::string& path, const DirEntry& entry)
    {
        {
            const FdHandle folder(
                openat(parentFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!folder.valid())
                return; // cannot be entered: skipped
            struct stat st {};
            if (fstat(folder.get(), &st) != 0 || st.st_dev != device_) {
                // Another mounted file system is another drive: it stays.
                leftMount_ = true;
                return;
            }
            for (const std::string& name : entryNames(folder.get())) {
                if (stopped_)
                    return;
                DirEntry child;
                if (statEntry(folder.get(), name.c_str(), child))
                    removeEntry(folder.get(), path, child);
            }
        }
        if (!stopped_)
            unlinkat(parentFd, entry.name.c_str(), AT_REMOVEDIR); // stays when not empty
    }

    void removeFile(int parentFd, const std::string& path, const DirEntry& entry)
    {
        for (const int attribute : {faReadOnly, faHidden, faSysFile}) {
            if (!(entry.attr & attribute))
                continue;
            if (!ask_(attributeQuestion(path, attribute))) {
                stopped_ = true;
                return;
            }
            // A hidden name needs no change, and a system entry is removed as
            // it is: only read-only is an attribute to take away.
            if (attribute == faReadOnly)
                clearReadOnlyAt(parentFd, entry.name);
        }
        const bool removed = recycle_ ? sendToRecycleBin(path) : unlinkat(parentFd, entry.name.c_str(), 0) == 0;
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
};

} // namespace

std::string attributeQuestion(const std::string& path, int attribute)
{
    const char* what = attribute == faReadOnly ? " is read-only, "
                       : attribute == faHidden ? " is hidden, "
                                               : " is a system file, ";
    return path + what + "delete this file and continue deleting other files? ";
}

FolderTreeResult DeleteFolderTree(const std::string& folder, bool recycle, const AttributeQuestion& ask)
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
    const FdHandle parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DirEntry entry;
    if (!parentFd.valid() || !statEntry(parentFd.get(), name.c_str(), entry))
        return {};
    TreeRemover remover(recycle, ask, entry.device);
    remover.removeEntry(parentFd.get(), parent, entry);
    FolderTreeResult result = remover.result();
    struct stat st {};
    result.folderRemoved = fstatat(parentFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    return result;
}
