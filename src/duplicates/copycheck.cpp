/*
 * Checks, right before a file from a group of equal files is removed, that a copy which stays
 * still holds the same bytes. addGroup indexes each copy by its path. mayRemove looks the path up,
 * picks the group's other copies that stay, and asks SameBytesAsListed. That function opens both
 * files through their folders without following links and compares them block by block. When every
 * copy is marked, a copy that fails the comparison still holds back the removal until nothing is
 * left at its path.
 */
#include "copycheck.h"

#include "platform/contentfile.h"
#include "platform/listedremoval.h"
#include "platform/pathsteps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Each read takes 256 KiB (262,144 bytes), so a 600 KiB file takes three reads per side: 256, 256
// and 88 KiB.
constexpr std::size_t kBlock = std::size_t{256} << 10;

// Opens a listed file without following any link on its path.
std::unique_ptr<ContentFile> openAsListed(const std::string& path, const FileIdentity& listed)
{
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    const FdHandle at = openFolderNoLinks(folder);
    if (!at.valid() || name.empty())
        return nullptr;
    auto file = std::make_unique<ContentFile>(at.get(), name.c_str(), listed);
    return file->isOpen() ? std::move(file) : nullptr;
}

// Nothing is left at the path: no file of any kind, reached without links.
bool goneFrom(const std::string& path)
{
    FileIdentity now;
    // Only ENOENT counts as gone: a path that cannot be checked for any other reason still counts
    // as a copy left.
    return !identityNoLinks(path, now) && errno == ENOENT;
}

} // namespace

bool SameBytesAsListed(const std::string& pathA, const FileIdentity& listedA, const std::string& pathB,
                       const FileIdentity& listedB)
{
    if (listedA.size != listedB.size)
        return false;
    const std::unique_ptr<ContentFile> a = openAsListed(pathA, listedA);
    // The second file is opened only when the first one opened.
    const std::unique_ptr<ContentFile> b = a ? openAsListed(pathB, listedB) : nullptr;
    if (!b)
        return false;
    a->adviseSequential();
    b->adviseSequential();
    const auto mine = std::make_unique_for_overwrite<char[]>(kBlock);
    const auto theirs = std::make_unique_for_overwrite<char[]>(kBlock);
    for (FileSize at = 0; at < listedA.size;) {
        const auto n = static_cast<std::size_t>(std::min<FileSize>(listedA.size - at, kBlock));
        if (!a->readAt(at, mine.get(), n) || !b->readAt(at, theirs.get(), n) ||
            std::memcmp(mine.get(), theirs.get(), n) != 0)
            return false;
        at += static_cast<FileSize>(n);
    }
    return true;
}

void CopyCheck::addGroup(std::vector<Copy> copies)
{
    const std::size_t group = groups_.size();
    for (std::size_t i = 0; i < copies.size(); ++i)
        byPath_.try_emplace(copies[i].path, Where{group, i});
    groups_.push_back(std::move(copies));
}

bool CopyCheck::mayRemove(const std::string& path, const FileIdentity& listed) const
{
    const auto found = byPath_.find(path);
    if (found == byPath_.end())
        return true;
    const std::vector<Copy>& group = groups_[found->second.group];
    const bool everyCopyMarked = std::all_of(group.begin(), group.end(), [](const Copy& c) { return c.marked; });
    bool anotherLeft = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const Copy& other = group[i];
        // Skips the file itself, copies that are also to go (unless every copy is marked), and
        // other names of the same file, which would only compare it with itself.
        if (i == found->second.copy || (other.marked && !everyCopyMarked) || other.identity.sameObject(listed))
            continue;
        if (SameBytesAsListed(path, listed, other.path, other.identity))
            return true;
        // When some copies stay, any copy that was not confirmed blocks the removal; when all are
        // marked, only one still present at its path does.
        anotherLeft = anotherLeft || !everyCopyMarked || !goneFrom(other.path);
    }
    return everyCopyMarked && !anotherLeft;
}
