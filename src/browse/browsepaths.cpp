/*
 * Writes folder paths one way by walking their steps as text, without touching the file system,
 * and decides deletion refusals by comparing both the written and the realpath-resolved form
 * against drive roots, host folders and the home folder. ParentFolder and SplitFileNameText build
 * on NormalFolder; only the refusal check reads the file system.
 */
#include "browsepaths.h"

#include "platform/asciicase.h"
#include "platform/drives.h"
#include "platform/fsentry.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder as the file system resolves it (links and all); empty when it
// does not resolve.
std::string resolved(const std::string& path)
{
    // realpath allocates its result with malloc, so free releases it; a null result, as for a
    // missing path, gives an empty string.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool isHostFolder(const std::string& folder)
{
    static constexpr std::array<std::string_view, 14> kHostFolders = {
        "/bin", "/boot", "/dev", "/etc", "/opt", "/proc", "/root",
        "/run", "/sbin", "/srv", "/sys", "/usr", "/var",  "/home",
    };
    for (std::string_view host : kHostFolders)
        if (folder == host)
            return true;
    // "/lib", "/lib32", "/lib64", "/libx32" ...: every top-level "lib" folder.
    return folder.rfind("/lib", 0) == 0 && folder.find(kPathDelim, 1) == std::string::npos;
}

} // namespace

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string NormalFolder(std::string_view path, std::string_view base)
{
    std::vector<std::string_view> steps;
    const auto walk = [&steps](std::string_view text) {
        size_t start = 0;
        // The <= runs one last step after a trailing separator; that step is empty and skipped, as
        // is an empty text.
        while (start <= text.size()) {
            const size_t end = std::min(text.find(kPathDelim, start), text.size());
            const std::string_view step = text.substr(start, end - start);
            // ".." drops the last step but never climbs above the root: "/a/../.." gives "/".
            if (step == "..") {
                if (!steps.empty())
                    steps.pop_back();
            } else if (!step.empty() && step != ".") {
                steps.push_back(step);
            }
            start = end + 1;
        }
    };
    // Only a relative path is walked after base: "x/../y" on base "/a" gives "/a/y".
    if (path.empty() || path.front() != kPathDelim)
        walk(base);
    walk(path);
    std::string out;
    for (std::string_view step : steps) {
        out += kPathDelim;
        out.append(step);
    }
    return out.empty() ? std::string(1, kPathDelim) : out;
}

std::string ParentFolder(const std::string& folder)
{
    // Normalising first makes ".." drop a real step: "/a/b/" gives "/a".
    return NormalFolder("..", NormalFolder(folder));
}

FolderRefusal FolderDeletionRefusal(const std::string& folder)
{
    const std::string written = NormalFolder(folder);
    const std::string real = resolved(written);
    std::vector<std::string> roots = {std::string(1, kPathDelim)};
    for (const Drive& drive : DriveMap::drives()) {
        roots.push_back(NormalFolder(drive.root));
        // Each drive root counts both as written and as resolved; a root that does not resolve
        // adds an empty entry, which isOrHolds ignores.
        roots.push_back(resolved(roots.back()));
    }
    const std::string home = NormalFolder(HomeFolder());
    const std::vector<std::string> homes = {home, resolved(home)};
    // A folder is refused when it is a refused folder or holds one.
    const auto isOrHolds = [](const std::string& candidate, const std::string& refused) {
        // candidate holds refused only at a step boundary: "/home" holds "/home/u" but not
        // "/homes", and "/" holds everything.
        return !refused.empty() &&
               (candidate == refused ||
                (refused.rfind(candidate, 0) == 0 && (candidate == "/" || refused[candidate.size()] == kPathDelim)));
    };
    for (const std::string& candidate : {written, real}) {
        if (candidate.empty())
            continue;
        for (const std::string& root : roots)
            if (isOrHolds(candidate, root))
                return FolderRefusal::Root;
    }
    // Root refusals are checked for both forms before any system refusal, so a folder that is both
    // reports Root.
    for (const std::string& candidate : {written, real}) {
        if (candidate.empty())
            continue;
        if (isHostFolder(candidate) || isOrHolds(candidate, homes[0]) || isOrHolds(candidate, homes[1]))
            return FolderRefusal::SystemFolder;
    }
    return FolderRefusal::None;
}

FileNameParts SplitFileNameText(std::string_view text, const std::string& browsedFolder)
{
    const size_t cut = text.rfind(kPathDelim);
    if (cut == std::string_view::npos)
        return {browsedFolder, std::string(text)};
    // A cut at 0 keeps "/" as the folder, so "/x" splits into "/" and "x"; a trailing separator
    // leaves an empty name.
    const std::string_view folderPart = cut == 0 ? text.substr(0, 1) : text.substr(0, cut);
    return {NormalFolder(folderPart, browsedFolder), std::string(text.substr(cut + 1))};
}

bool HasWildcard(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

bool SameNameWithoutCase(std::string_view a, std::string_view b)
{
    return equalWithoutCase(a, b);
}
