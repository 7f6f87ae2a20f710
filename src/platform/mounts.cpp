/*
 * Decides whether a listed folder is a mount point: a check installed by ScopedMountPointCheck
 * comes first, then the kernel's mount-root attribute where statx reports it, else a scan of
 * /proc/self/mountinfo for the folder's canonical path. The probe for the attribute runs once per
 * run.
 */
#include "mounts.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

std::function<bool(const std::string&)>& extraCheck()
{
    static std::function<bool(const std::string&)> check;
    return check;
}

// Whether statx reports the mount-root attribute here (Linux 5.8 and later).
bool systemReportsMountRoot()
{
    static const bool reports = [] {
        struct statx st {};
        // stx_attributes_mask tells which attributes the kernel can report at all, so one probe of
        // "/" settles it for every path.
        return statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS, &st) == 0 &&
               (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
    }();
    return reports;
}

// Undoes the octal escapes (\040 for a blank) of a mountinfo field.
std::string unescaped(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            // Three octal digits give one byte: \040 is 0*64 + 4*8 + 0 = 32, a blank, so
            // "/mnt/my\040disk" becomes "/mnt/my disk".
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool listedInMountTable(const std::string& path)
{
    // realpath gives the absolute, link-free path to compare with the table's mount points; it
    // allocates, so free releases it.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        // The fifth field of each line is the mount point.
        fields >> id >> parent >> device >> root >> mountPoint;
        if (unescaped(mountPoint) == real.get())
            return true;
    }
    return false;
}

} // namespace

bool isMountPoint(const std::string& path, const DirEntry& folder)
{
    if (extraCheck() && extraCheck()(path))
        return true;
    return systemReportsMountRoot() ? folder.mountRoot : listedInMountTable(path);
}

bool mountCheckNeedsPath()
{
    return extraCheck() || !systemReportsMountRoot();
}

ScopedMountPointCheck::ScopedMountPointCheck(std::function<bool(const std::string& path)> check)
{
    extraCheck() = std::move(check);
}

ScopedMountPointCheck::~ScopedMountPointCheck()
{
    extraCheck() = nullptr;
}
