/*
 * Builds the drive map, which ties letters to folders, and answers disk-space questions for it.
 * The map comes from one of two places. One is the KELVANE_DRIVES setting, parsed by fromSetting,
 * whose roots are then resolved past links. The other is /proc/self/mountinfo, whose lines are
 * split, unescaped and filtered into Mount records before letters are handed out in mount-point
 * order. Every lookup (find, current, driveOf) rebuilds the map through drives(), so nothing is
 * kept between calls. Geometry and free space come straight from statvfs on the given path.
 */
#include "drives.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

namespace {

// One mountinfo line as parsed, with each text field already unescaped.
struct Mount {
    std::string point;
    std::string source;
    std::string type;
    std::string deviceAndRoot; // "major:minor root": the same tree mounted twice
};

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash. A backslash without them, or too
        // near the end, is copied as it stands. For example \040 gives 4*8 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const auto digit = [&](size_t k) { return field[k] >= '0' && field[k] <= '7'; };
            if (digit(i + 1) && digit(i + 2) && digit(i + 3)) {
                out.push_back(
                    static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs of blanks yield no empty fields. The last field ends at the line's end because find's
    // npos is clamped to the size.
    while (start < line.size()) {
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// One line: id parent major:minor root point options [optional...] - type source super-options
bool parseMountLine(std::string_view line, Mount& out)
{
    const auto fields = splitFields(line);
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    // The line is skipped unless the fixed fields are present and the separator is followed by
    // both a type and a source.
    if (fields.size() < 6 || dash == fields.end() || std::distance(dash, fields.end()) < 3)
        return false;
    // Fields 2 and 3 are the device and the root inside it, so two mounts of the same tree share
    // this key.
    out.deviceAndRoot = std::string(fields[2]) + " " + unescape(fields[3]);
    out.point = unescape(fields[4]);
    out.type = unescape(*(dash + 1));
    out.source = unescape(*(dash + 2));
    return true;
}

bool isNetworkType(std::string_view type)
{
    static const std::set<std::string_view> network = {"nfs",  "nfs4", "cifs", "smb3",       "smbfs",
                                                       "ceph", "afs",  "9p",   "fuse.sshfs", "sshfs"};
    return network.count(type) > 0;
}

bool isRealFileSystem(const Mount& m)
{
    // Network mounts are kept without a stat, which could block on an unreachable server.
    if (isNetworkType(m.type))
        return true;
    // rfind from position 0 is a prefix test: only sources under /dev/ count as block devices.
    if (m.type == "squashfs" || m.source.rfind("/dev/", 0) != 0)
        return false;
    // A single file bound over another (as containers do for /etc/hosts) is
    // no drive. Only local mounts are looked at: a network server that has
    // gone away must not hold up the map.
    struct stat st {};
    // A mount point that cannot be stat'ed is still kept; only one that is plainly not a folder is
    // dropped.
    return stat(m.point.c_str(), &st) != 0 || S_ISDIR(st.st_mode);
}

std::string normalizedRoot(std::string_view root)
{
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    return std::string(root);
}

bool rootHolds(const std::string& root, std::string_view path)
{
    // The character after the prefix must be a slash, so /home holds /home and /home/ann but not
    // /homestead. The root / holds every path that starts with a slash.
    if (path.substr(0, root.size()) != root)
        return false;
    return root == "/" || path.size() == root.size() || path[root.size()] == '/';
}

// The folder path leads to with every link resolved; path itself when it
// cannot be resolved (a folder that does not exist now).
std::string resolved(const std::string& path)
{
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    // A file that cannot be opened yields empty text, and fromMountInfo then gives a map of c:
    // alone.
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<Drive> DriveMap::fromSetting(std::string_view setting)
{
    std::vector<Drive> map;
    size_t start = 0;
    while (start < setting.size()) {
        const size_t end = std::min(setting.find(';', start), setting.size());
        const std::string_view item = setting.substr(start, end - start);
        start = end + 1;
        // Each item needs a character, "=" and an absolute root. Empty items, as from ";;" or a
        // trailing ";", are skipped here.
        if (item.size() < 3 || item[1] != '=' || item[2] != '/')
            continue;
        // Setting the 0x20 bit folds A to Z to lower case. Any character that does not land in a
        // to z after that is dropped.
        const char letter = static_cast<char>(item[0] | 0x20);
        if (letter < 'a' || letter > 'z')
            continue;
        // A letter already in the map keeps its first root.
        if (std::none_of(map.begin(), map.end(), [&](const Drive& d) { return d.letter == letter; }))
            map.push_back({letter, normalizedRoot(item.substr(2)), {}});
    }
    std::sort(map.begin(), map.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return map;
}

std::vector<Drive> DriveMap::fromMountInfo(std::string_view mountInfo)
{
    std::vector<Mount> mounts;
    std::set<std::string> seenTrees;
    size_t start = 0;
    while (start < mountInfo.size()) {
        const size_t end = std::min(mountInfo.find('\n', start), mountInfo.size());
        Mount m;
        // The first mount of a tree counts; the same tree bound elsewhere
        // (also the root's) is no new drive.
        if (parseMountLine(mountInfo.substr(start, end - start), m) && isRealFileSystem(m) &&
            seenTrees.insert(m.deviceAndRoot).second && m.point != "/")
            mounts.push_back(std::move(m));
        start = end + 1;
    }
    // Sorting by mount point sets the letter order and also brings mounts on the same point
    // together, so that unique keeps one of them.
    std::sort(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) { return a.point < b.point; });
    mounts.erase(
        std::unique(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) { return a.point == b.point; }),
        mounts.end());

    // c: is always /. Each later mount takes the next letter and the loop stops at z:, so the map
    // has at most 24 drives.
    std::vector<Drive> map{{'c', "/", {}}};
    for (const Mount& m : mounts) {
        if (map.back().letter == 'z')
            break;
        map.push_back({static_cast<char>(map.back().letter + 1), m.point, {}});
    }
    return map;
}

std::vector<Drive> DriveMap::drives()
{
    const char* setting = std::getenv("KELVANE_DRIVES");
    // An unset or empty setting falls back to the mount table.
    if (!setting || !*setting)
        return fromMountInfo(readFile("/proc/self/mountinfo"));
    // Mount points are real folders already; roots given here may name one
    // through a link.
    std::vector<Drive> map = fromSetting(setting);
    for (Drive& d : map) {
        // A root that realpath cannot resolve stays as given and gets no shown name.
        std::string real = resolved(d.root);
        if (real != d.root) {
            d.shown = std::move(d.root);
            d.root = std::move(real);
        }
    }
    return map;
}

std::optional<Drive> DriveMap::find(char letter)
{
    // Only A to Z are folded; any other character is compared as given.
    const char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter | 0x20 : letter);
    for (Drive& d : drives())
        if (d.letter == lower)
            return std::move(d);
    return std::nullopt;
}

std::string DriveMap::entryText(const Drive& drive)
{
    return std::string(1, drive.letter) + ": [" + drive.name() + "]";
}

std::optional<Drive> DriveMap::current()
{
    const char* home = std::getenv("HOME");
    // A HOME that is unset or not absolute is treated as /.
    return driveOf(resolved(home && *home == '/' ? home : "/"));
}

std::optional<Drive> DriveMap::driveOf(const std::string& path)
{
    std::optional<Drive> best;
    size_t bestLength = 0;
    for (Drive& d : drives()) {
        // Both the walked root and the map's own name are tried, so a path spelled through the
        // link still finds its drive.
        for (const std::string* root : {&d.root, &d.shown}) {
            // Only a strictly longer root replaces the best so far. With c: at / and d: at /home,
            // the path /home/ann goes to d: (5 characters against 1). On a tie the earlier drive
            // stays.
            if (!root->empty() && rootHolds(*root, path) && (!best || root->size() > bestLength)) {
                bestLength = root->size();
                best = d;
            }
        }
    }
    return best;
}

bool driveGeometry(const std::string& path, DriveGeometry& out)
{
    struct statvfs vfs {};
    if (statvfs(path.c_str(), &vfs) != 0)
        return false;
    // When f_frsize is 0, the block size stands in for the fragment size.
    const auto fragment = static_cast<std::int64_t>(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
    out.bytesPerSector = 512;
    // A file system with fragments below a sector still gets whole clusters,
    // so that nothing divides by a cluster of no bytes.
    out.sectorsPerCluster = std::max<std::int64_t>(1, fragment / 512);
    // f_blocks counts fragments, so 4096-byte fragments give 8 sectors per cluster and that many
    // clusters.
    out.totalClusters = static_cast<std::int64_t>(vfs.f_blocks);
    // f_bavail, not f_bfree: blocks reserved for the superuser do not count as free.
    out.freeClusters = static_cast<std::int64_t>(vfs.f_bavail);
    return true;
}

bool driveFreeBytes(const std::string& path, FileSize& out)
{
    struct statvfs vfs {};
    if (statvfs(path.c_str(), &vfs) != 0)
        return false;
    const auto fragment = static_cast<FileSize>(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
    // The count is cast before multiplying, so the product is formed in FileSize and not in the
    // narrower statvfs types.
    out = static_cast<FileSize>(vfs.f_bavail) * fragment;
    return true;
}
