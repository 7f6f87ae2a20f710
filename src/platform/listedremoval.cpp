/*
 * Removes a listed file only while its path, walked afresh without links, still leads to that same
 * file. openFolderNoLinks reaches the parent folder, identityAt reads the entry's statx identity
 * in it, and removeIfUnchanged compares that with the listed FileIdentity before removing by name
 * through the same descriptor.
 */
#include "listedremoval.h"

#include "fileops.h"
#include "pathsteps.h"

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

} // namespace

FdHandle openFolderNoLinks(const std::string& folder)
{
    const int fd = openBeneathNoLinks(folder);
    if (fd >= 0)
        return FdHandle(fd);
    // Kernels before 5.6 lack openat2, and it refuses paths longer than the
    // system's limit, which deep trees have.
    if (errno == ENOSYS || errno == E2BIG || errno == ENAMETOOLONG || errno == EAGAIN)
        return OpenFolderByStepsNoLinks(folder);
    return FdHandle();
}

FileIdentity identityOfStatx(const struct statx& st)
{
    // makedev joins the major and minor numbers into one dev_t, the form FileIdentity keeps.
    return {makedev(st.stx_dev_major, st.stx_dev_minor),
            st.stx_ino,
            static_cast<FileSize>(st.stx_size),
            st.stx_mtime.tv_sec,
            st.stx_mtime.tv_nsec,
            nanoTimeOf(st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec)};
}

bool identityAt(int folderFd, const char* name, FileIdentity& out, std::uint32_t* names)
{
    struct statx st {};
    // AT_NO_AUTOMOUNT keeps the call from mounting an automount point; AT_EMPTY_PATH with ""
    // describes folderFd itself.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name ? 0 : AT_EMPTY_PATH);
    if (statx(folderFd, name, flags, STATX_BASIC_STATS, &st) != 0)
        return false;
    out = identityOfStatx(st);
    if (names)
        *names = st.stx_nlink;
    return true;
}

bool identityNoLinks(const std::string& path, FileIdentity& out)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name.empty()) {
        const FdHandle root = openFolderNoLinks("/");
        return root.valid() && identityAt(root.get(), "", out);
    }
    const FdHandle at = openFolderNoLinks(folder);
    return at.valid() && identityAt(at.get(), name.c_str(), out);
}

RemoveOutcome removeIfUnchanged(const std::string& path, const FileIdentity& listed, RemoveMethod how,
                                std::uint32_t* names, NanoTime* changedTo)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    // "." and ".." name a folder itself or its parent, never a listed entry.
    if (name.empty() || name == "." || name == "..")
        return RemoveOutcome::Changed;
    const FdHandle at = openFolderNoLinks(folder);
    if (!at.valid())
        return errno == EACCES ? RemoveOutcome::Failed : RemoveOutcome::Changed;
    FileIdentity now;
    std::uint32_t count = 1;
    if (!identityAt(at.get(), name.c_str(), now, &count) || !(now == listed))
        return RemoveOutcome::Changed;
    if (names)
        *names = count;
    // The file itself, held to read its change time once this name is gone.
    const FdHandle file(changedTo && count > 1 ? openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
    const bool removed = how == RemoveMethod::Delete ? unlinkat(at.get(), name.c_str(), 0) == 0 : moveToTrash(path);
    if (removed && file.valid() && identityAt(file.get(), "", now))
        *changedTo = now.changeTime;
    return removed ? RemoveOutcome::Removed : RemoveOutcome::Failed;
}

bool removeEmptyFolderIfSame(const std::string& path, const FileIdentity& expected)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    const FdHandle at = openFolderNoLinks(folder);
    FileIdentity now;
    // Only device and inode are compared, since removing a folder's entries changes its times.
    return at.valid() && identityAt(at.get(), name.c_str(), now) && now.sameObject(expected) &&
           unlinkat(at.get(), name.c_str(), AT_REMOVEDIR) == 0;
}
