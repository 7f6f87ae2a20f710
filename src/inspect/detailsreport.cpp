/*
 * Gathers what the file details window and its printed report show for one path. ReadFileDetails
 * looks the path up and hands the entry to DescribeEntry, which turns size, dates, attributes,
 * type and version information into ready-made label texts; DetailsReportLines then lays those
 * texts out as report lines. The cluster line comes from the geometry of the drive that holds the
 * path, and it is left empty when that geometry cannot be found.
 */
#include "detailsreport.h"

#include "versionlines.h"

#include "core/filehelpers.h"
#include "core/stamps.h"
#include "core/texthelpers.h"
#include "platform/dirlist.h"
#include "platform/drives.h"
#include <cerrno>
#include <cstring>

namespace {

// The date text, two blanks and how long ago; "???" when the time was not
// recorded.
std::string dateLine(PackedStamp stamp)
{
    const std::string date = StampDateText(stamp);
    if (date.empty())
        return "???";
    return date + "  " + RelativeDateText(StampToDateTime(stamp));
}

// From the last "." of the name on, dot included; empty when there is none.
std::string extensionOf(const std::string& path)
{
    // Only the part after the last slash is searched, so a dot in a folder name does not count:
    // "/a.b/c" gives an empty extension, "/a/c.txt" gives ".txt".
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

std::string clusterLineText(FileSize size, std::int64_t clusterBytes)
{
    // A non-positive cluster size would make the division meaningless, so no line is produced.
    if (clusterBytes <= 0)
        return {};
    // Rounds up: a 5,000-byte file with 4,096-byte clusters uses 1 + 1 = 2 clusters, an 8,192-byte
    // file uses exactly 2, and an empty file uses 0.
    const FileSize used = size / clusterBytes + (size % clusterBytes != 0 ? 1 : 0);
    return "Cluster size: " + FormatThousands(clusterBytes) + "  Clusters used : " + FormatThousands(used);
}

std::string wastedClusterSpace(const std::string& path, FileSize size)
{
    const auto drive = DriveMap::driveOf(path);
    DriveGeometry geometry;
    // Either a path on no mapped drive or unreadable geometry leaves the cluster line blank rather
    // than failing the report.
    if (!drive || !driveGeometry(drive->root, geometry))
        return {};
    return clusterLineText(size, geometry.clusterBytes());
}

std::string attributeText(int attr)
{
    static const struct {
        int bit;
        const char* word;
    } kWords[] = {{faReadOnly, " ReadOnly"}, {faHidden, " Hidden"},       {faSysFile, " System"},
                  {faVolumeID, " VolumeID"}, {faDirectory, " Directory"}, {faArchive, " Archive"}};
    std::string text;
    // Words follow the table order, not the bit order of attr; ReadOnly plus Archive gives "
    // ReadOnly Archive", and no set bits give an empty text.
    for (const auto& w : kWords)
        if (attr & w.bit)
            text += w.word;
    return text;
}

FileDetails ReadFileDetails(const std::string& path)
{
    DirEntry entry;
    if (!lookupEntry(path, faAnyFile, entry)) {
        FileDetails missing;
        // errno is read straight after the failed lookup, before any other call can overwrite it;
        // every other field stays at its default.
        missing.error = std::strerror(errno);
        return missing;
    }
    return DescribeEntry(path, entry);
}

FileDetails DescribeEntry(const std::string& path, const DirEntry& entry)
{
    FileDetails d;
    d.found = true;
    d.folder = (entry.attr & faDirectory) != 0;
    // Unlike the pair comparison, all three dates here use the date-only form.
    ListVersionInfo(path, d.versionLines, true);
    d.fileType = FileTypeDescription(extensionOf(path));
    d.fileName = path;
    d.sizeBytes = FormatThousands(entry.size) + " bytes";
    d.sizeK = wastedClusterSpace(path, entry.size);
    d.access = dateLine(AccessStamp(entry));
    d.create = dateLine(CreationStamp(entry));
    d.modify = dateLine(WriteStamp(entry));
    d.attributes = attributeText(entry.attr);
    return d;
}

std::vector<std::string> DetailsReportLines(const std::string& fileName, const FileDetails& shown)
{
    // The " " lines are blank separators, and the fifteen blanks and a tab put the cluster line
    // under the size value. When nothing was found, every value after its caption is empty and no
    // version lines follow.
    std::vector<std::string> lines = {
        "Name of file : \t" + fileName,
        "Type of file : \t" + shown.fileType,
        " ",
        "Size of file : \t" + shown.sizeBytes,
        std::string(15, ' ') + "\t" + shown.sizeK,
        " ",
        "Creation date     : \t" + shown.create,
        "Modification date : \t" + shown.modify,
        "Access date       : \t" + shown.access,
        " ",
        "Attributes : \t" + shown.attributes,
        " ",
    };
    // The version lines come last, after the twelve fixed lines.
    lines.insert(lines.end(), shown.versionLines.begin(), shown.versionLines.end());
    return lines;
}

std::string DetailsReportTitle(const std::string& fileName)
{
    return "File details of " + fileName;
}
