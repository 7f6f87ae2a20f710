#include "fileops.h"

// GIO first: its headers use "signals" as a name, which Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The device of path, or of its nearest folder that exists (a trash folder
// is made on first use).
bool deviceOfNearest(std::string path, dev_t& device)
{
    struct stat st {};
    while (stat(path.c_str(), &st) != 0) {
        if (path == "/" || path.empty())
            return false;
        path = parentOf(path);
    }
    device = st.st_dev;
    return true;
}

// The top folder of the file system holding the canonical path.
std::string mountTop(std::string path, dev_t device)
{
    struct stat st {};
    while (path != "/") {
        const std::string parent = parentOf(path);
        if (stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            break;
        path = parent;
    }
    return path;
}

bool isWritableFolder(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

} // namespace

bool clearReadOnly(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    // A link has no write bit of its own; chmod would change its target.
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR))
        return true;
    return chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool moveToTrash(const std::string& path, std::string* error)
{
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autoptr(GError) failure = nullptr;
    if (g_file_trash(file, nullptr, &failure))
        return true;
    if (error)
        *error = failure ? failure->message : "Unable to trash";
    return false;
}

// GIO trashes a file on the home folder's file system into
// $XDG_DATA_HOME/Trash, and a file elsewhere into .Trash/$uid (when .Trash
// is a sticky folder, not a link) or .Trash-$uid at the top of its file
// system, making the latter when it may. This asks the same questions
// without changing anything.
bool hasUsableTrash(const std::string& folder)
{
    char canonical[PATH_MAX];
    struct stat st {};
    if (!realpath(folder.c_str(), canonical) || stat(canonical, &st) != 0)
        return false;

    struct stat home {};
    dev_t trashDevice = 0;
    if (stat(g_get_home_dir(), &home) == 0 && home.st_dev == st.st_dev)
        return deviceOfNearest(std::string(g_get_user_data_dir()) + "/Trash", trashDevice) && trashDevice == st.st_dev;

    const std::string top = mountTop(canonical, st.st_dev);
    const std::string uid = std::to_string(getuid());
    const std::string shared = joined(top, ".Trash");
    struct stat sharedStat {};
    if (lstat(shared.c_str(), &sharedStat) == 0 && S_ISDIR(sharedStat.st_mode) && (sharedStat.st_mode & S_ISVTX)) {
        const std::string mine = shared + "/" + uid;
        struct stat mineStat {};
        if (lstat(mine.c_str(), &mineStat) == 0 ? isWritableFolder(mine) : isWritableFolder(shared))
            return true;
    }
    const std::string own = joined(top, ".Trash-" + uid);
    struct stat ownStat {};
    if (lstat(own.c_str(), &ownStat) == 0)
        return isWritableFolder(own);
    return isWritableFolder(top);
}

bool launchDesktopEntry(const std::string& path, std::string* error)
{
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(path.c_str());
    if (!info) {
        if (error)
            *error = "Not a launcher that can be started";
        return false;
    }
    g_autoptr(GError) failure = nullptr;
    if (g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &failure))
        return true;
    if (error)
        *error = failure ? failure->message : "Unable to start";
    return false;
}

bool ownerMayExecute(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}
