/*
 * A path shorter than PATH_MAX is handed over whole against AT_FDCWD. A longer one is split, and
 * its folder is opened one component at a time, never following a link.
 */
#include "pathsteps.h"

#include <climits>
#include <fcntl.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::string trimmed = path;
    // A lone "/" is kept, so "/" splits into "/" and an empty name.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

FdHandle OpenFolderByStepsNoLinks(const std::string& folder)
{
    FdHandle at(open(folder.empty() || folder.front() != '/' ? "." : "/", kFolderFlags));
    size_t start = 0;
    while (at.valid() && start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        if (end > start) {
            const std::string step = folder.substr(start, end - start);
            // Empty steps from "//" are skipped. A failed openat leaves the handle invalid, which
            // ends the loop.
            at = FdHandle(openat(at.get(), step.c_str(), kFolderFlags));
        }
        // Past the last step, end + 1 exceeds the size and the loop stops.
        start = end + 1;
    }
    return at;
}

PathAt::PathAt(const std::string& path)
{
    if (path.size() < PATH_MAX) {
        folder_ = AT_FDCWD;
        name_ = path.c_str();
        return;
    }
    std::string folder;
    SplitPath(path, folder, lastName_);
    held_ = OpenFolderByStepsNoLinks(folder);
    name_ = lastName_.c_str();
}
