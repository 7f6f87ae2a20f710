#include "listedremoval.h"

#include "fileops.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One openat2 call; -1 with errno ENOSYS where the kernel lacks it.
int openBeneathNoLinks(const std::string& folder)
{
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how));
}

// The same, one step at a time.
FdHandle openStepByStep(const std::string& folder)
{
    FdHandle at(open(folder.empty() || folder.front() != '/' ? "." : "/", kFolderFlags));
    size_t start = 0;
    while (at.valid() && start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        if (end > start) {
            const std::string step = folder.substr(start, end - start);
            at = FdHandle(openat(at.get(), step.c_str(), kFolderFlags));
        }
        start = end + 1;
    }
    return at;
}

// Splits a path into its folder and its last name ("" for the name of "/").
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace

FdHandle openFolderNoLinks(const std::string& folder)
{
    const int fd = openBeneathNoLinks(folder);
    if (fd >= 0)
        return FdHandle(fd);
    // Kernels before 5.6 lack openat2, and it refuses paths longer than the
    // system's limit, which deep trees have.
    if (errno == ENOSYS || errno == E2BIG || errno == ENAMETOOLONG || errno == EAGAIN)
        return openStepByStep(folder);
    return FdHandle();
}

bool identityAt(int folderFd, const char* name, FileIdentity& out, std::uint32_t* names)
{
    struct statx st {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name ? 0 : AT_EMPTY_PATH);
    if (statx(folderFd, name, flags, STATX_BASIC_STATS, &st) != 0)
        return false;
    out.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    out.inode = st.stx_ino;
    out.size = static_cast<FileSize>(st.stx_size);
    out.writeTime = st.stx_mtime.tv_sec;
    out.writeTimeNs = st.stx_mtime.tv_nsec;
    if (names)
        *names = st.stx_nlink;
    return true;
}

bool identityNoLinks(const std::string& path, FileIdentity& out)
{
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty() || name == "/") {
        const FdHandle root = openFolderNoLinks("/");
        return root.valid() && identityAt(root.get(), "", out);
    }
    const FdHandle at = openFolderNoLinks(folder);
    return at.valid() && identityAt(at.get(), name.c_str(), out);
}

RemoveOutcome removeIfUnchanged(const std::string& path, const FileIdentity& listed, RemoveMethod how,
                                std::uint32_t* names)
{
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty() || name == "." || name == ".." || name == "/")
        return RemoveOutcome::Changed;
    const FdHandle at = openFolderNoLinks(folder);
    if (!at.valid())
        return errno == EACCES ? RemoveOutcome::Failed : RemoveOutcome::Changed;
    FileIdentity now;
    if (!identityAt(at.get(), name.c_str(), now, names) || !(now == listed))
        return RemoveOutcome::Changed;
    const bool removed = how == RemoveMethod::Delete ? unlinkat(at.get(), name.c_str(), 0) == 0 : moveToTrash(path);
    return removed ? RemoveOutcome::Removed : RemoveOutcome::Failed;
}

bool removeEmptyFolderIfSame(const std::string& path, const FileIdentity& expected)
{
    std::string folder, name;
    splitPath(path, folder, name);
    const FdHandle at = openFolderNoLinks(folder);
    FileIdentity now;
    return at.valid() && identityAt(at.get(), name.c_str(), now) && now.sameObject(expected) &&
           unlinkat(at.get(), name.c_str(), AT_REMOVEDIR) == 0;
}
