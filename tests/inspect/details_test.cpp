// File details: the cluster line, attributes, dates, version lines, the
// printed report and the kelvane-cli details command.

#include "pefixture.h"
#include "support/tempdir.h"

#include "core/filehelpers.h"
#include "core/stamps.h"
#include "inspect/detailsreport.h"
#include "inspect/versionlines.h"
#include "platform/clock.h"
#include "platform/dirlist.h"
#include "platform/drives.h"

#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

// Points the drive map at one folder for the length of a test.
class DriveMapOverride {
public:
    // The destructor clears the variable outright rather than restoring any earlier value; each
    // test below has only one override alive at a time, the inner block in the cluster test ending
    // before the second one is made.
    explicit DriveMapOverride(const std::string& setting) { setenv("KELVANE_DRIVES", setting.c_str(), 1); }
    ~DriveMapOverride() { unsetenv("KELVANE_DRIVES"); }
};

std::vector<std::string> elevenLines(const std::string& s)
{
    return {"Company: " + s + "Northwind Tools",
            "File description: " + s + "Sample program",
            "File version: " + s + "2.7.0.1",
            "Internal name: " + s + "sample",
            "Copyright: " + s + s + "Copyright \xC2\xA9 1997",
            "Trademarks: " + s,
            "Original filename: " + s + "SAMPLE.EXE",
            "Private build info: " + s,
            "Product name: " + s + "Sample \xF0\x9F\x93\x80 Suite",
            "Product version: " + s + "2.7",
            "Special build info: " + s};
}

// Writes an image whose version block holds the fixture's typical strings; its version lines are
// the ones elevenLines describes.
std::string sampleProgram(TempDir& dir)
{
    return dir.write("sample.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
}

} // namespace

TEST(FileDetails, ClusterLineRoundsUp)
{
    const struct {
        FileSize size;
        std::int64_t cluster;
        const char* line;
    } cases[] = {
        {0, 4096, "Cluster size: 4,096  Clusters used : 0"},
        {1, 4096, "Cluster size: 4,096  Clusters used : 1"},
        {4096, 4096, "Cluster size: 4,096  Clusters used : 1"},
        {4097, 4096, "Cluster size: 4,096  Clusters used : 2"},
        {70000, 32768, "Cluster size: 32,768  Clusters used : 3"},
        {5000000000, 4096, "Cluster size: 4,096  Clusters used : 1,220,704"},
        {100, 0, ""},
    };
    // Clusters used is the size divided by the cluster size, rounded up: 4097 over 4096 gives 2,
    // 70000 over 32768 (about 2.14) gives 3, and 5000000000 over 4096 (1220703.125) gives
    // 1,220,704. A cluster size of 0 yields an empty line.
    for (const auto& c : cases)
        EXPECT_EQ(clusterLineText(c.size, c.cluster), c.line) << c.size;
}

TEST(FileDetails, ClusterLineComesFromTheDriveOfTheFile)
{
    TempDir dir;
    const std::string file = dir.writeSized("f.bin", 4097);
    DriveGeometry geometry;
    ASSERT_TRUE(driveGeometry(dir.path(), geometry));
    {
        // Mapping the temp folder as a drive root lets both calls find a drive. They must agree
        // with clusterLineText on that file system's real cluster size, and at 4097 bytes the file
        // spans at least two clusters on a 4096-byte drive.
        const DriveMapOverride map("c=" + dir.path());
        EXPECT_EQ(wastedClusterSpace(file, 4097), clusterLineText(4097, geometry.clusterBytes()));
        EXPECT_EQ(ReadFileDetails(file).sizeK, clusterLineText(4097, geometry.clusterBytes()));
    }
    // A path on no mapped drive: no cluster line, the rest still filled.
    const DriveMapOverride map("c=/kelvane-no-such-root");
    const FileDetails d = ReadFileDetails(file);
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.sizeK, "");
    EXPECT_EQ(d.sizeBytes, "4,097 bytes");
    EXPECT_EQ(d.attributes, " Archive");
}

TEST(FileDetails, AttributesAndSizes)
{
    TempDir dir;
    const struct {
        std::string path;
        const char* attributes;
        const char* size;
    } cases[] = {
        {dir.write("empty.txt"), " Archive", "0 bytes"},
        {dir.write(".hidden", std::string(1234, 'x')), " Hidden Archive", "1,234 bytes"},
        {dir.mkdir("folder"), " Directory", nullptr},
    };
    // A leading dot makes a file Hidden, and a folder reports Directory without Archive. A
    // folder's size is not checked, so its size entry is null.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FileDetails d = ReadFileDetails(c.path);
        ASSERT_TRUE(d.found);
        EXPECT_EQ(d.attributes, c.attributes);
        if (c.size) {
            EXPECT_EQ(d.sizeBytes, c.size);
        }
    }
    const std::string readOnly = dir.write("ro.txt", "x");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(ReadFileDetails(readOnly).attributes, " ReadOnly Archive");
    // Each name is preceded by a space, in this fixed order, so all bits give all six names and
    // zero gives an empty string.
    EXPECT_EQ(attributeText(faAnyFile), " ReadOnly Hidden System VolumeID Directory Archive");
    EXPECT_EQ(attributeText(0), "");
    EXPECT_FALSE(ReadFileDetails(dir / "missing").found);
}

TEST(FileDetails, DatesWithHowLongAgoAndUnrecordedCreation)
{
    TempDir dir;
    const std::string file = dir.write("f.txt", "x");
    // Modification is kJan2 and access one day later. With the clock fixed two days after kJan2,
    // the two dates read as this week and yesterday.
    dir.setTimes("f.txt", kJan2, kJan2 + 86400);
    Clock::setFixed(localDateTimeFromUnix(kJan2 + 2 * 86400)); // 4 January 2020
    DirEntry entry;
    ASSERT_TRUE(lookupEntry(file, faAnyFile, entry));
    entry.creationTime = kNoTime;
    const FileDetails d = DescribeEntry(file, entry);
    // The real clock is restored before the checks so that later tests do not run on the fixed
    // date.
    Clock::setFixed(std::nullopt);
    EXPECT_EQ(d.modify, "1/2/20  This week");
    EXPECT_EQ(d.access, "1/3/20  Yesterday");
    EXPECT_EQ(d.create, "???");
    EXPECT_EQ(d.fileType, FileTypeDescription(".txt"));
}

TEST(FileDetails, VersionLinesInOrderWithEmptyKeysAndSeparators)
{
    TempDir dir;
    const std::string exe = sampleProgram(dir);
    // The stale entry shows that ListVersionInfo replaces the list instead of appending to it.
    std::vector<std::string> lines{"stale"};
    ListVersionInfo(exe, lines, true);
    EXPECT_EQ(lines, elevenLines("\t"));
    ListVersionInfo(exe, lines, false);
    EXPECT_EQ(lines, elevenLines(""));

    // No translation table, no version resource, or a value with line breaks.
    const std::string noTable = dir.write(
        "notable.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings(), 0x409, 0x4e4, false)));
    ListVersionInfo(noTable, lines, true);
    EXPECT_TRUE(lines.empty());
    ListVersionInfo(dir.write("plain.txt", "text"), lines, true);
    EXPECT_TRUE(lines.empty());
    const std::string injected =
        dir.write("inject.exe", pefixture::peImage(pefixture::versionBlock({{"CompanyName", "\t A\r\nB"}})));
    // Leading blanks are dropped and CR and LF each become a space, so a value cannot start a new
    // report line. The other ten keys still give their lines, which keeps the count at eleven.
    ListVersionInfo(injected, lines, false);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "Company: A  B");
}

// Many launchers name US English in their translation table and keep their
// strings under UK English: the table the file has is read.
TEST(FileDetails, VersionLinesFromTheFirstTableWhenTheTranslationNamesNone)
{
    TempDir dir;
    std::vector<std::string> lines;
    const std::string launcher =
        dir.write("launcher.exe", pefixture::peImage(pefixture::versionBlockTranslated(
                                      pefixture::typicalStrings(), 0x0809, 0x04b0, std::pair{0x0409, 0x04b0})));
    // The lines match those of the sample program, so the strings are found even though the
    // translation pair names another language.
    ListVersionInfo(launcher, lines, true);
    EXPECT_EQ(lines, elevenLines("\t"));
}

TEST(FileDetails, ReportLinesOfEachKind)
{
    TempDir dir;
    const std::string exe = sampleProgram(dir);
    const DriveMapOverride map("c=" + dir.path());
    const FileDetails d = ReadFileDetails(exe);
    const auto lines = DetailsReportLines(exe, d);
    // Sections are divided by lines holding one space, and the second size line is indented to sit
    // under the first size value. The eleven version lines follow the attributes.
    std::vector<std::string> expected = {
        "Name of file : \t" + exe,
        "Type of file : \t" + d.fileType,
        " ",
        "Size of file : \t" + d.sizeBytes,
        "               \t" + d.sizeK,
        " ",
        "Creation date     : \t" + d.create,
        "Modification date : \t" + d.modify,
        "Access date       : \t" + d.access,
        " ",
        "Attributes : \t Archive",
        " ",
    };
    const auto version = elevenLines("\t");
    expected.insert(expected.end(), version.begin(), version.end());
    EXPECT_EQ(lines, expected);
    // This ensures the date fields were actually filled, so the comparison above is not one
    // between empty strings.
    EXPECT_FALSE(d.modify.empty());
    EXPECT_EQ(DetailsReportTitle(exe), "File details of " + exe);
}

TEST(FileDetails, CommandLinePrintsTheReportLines)
{
    TempDir dir;
    const std::string exe = sampleProgram(dir);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets its own drive map through its environment; the override made further down
    // only affects this process, when it builds the expected text.
    env.insert(QStringLiteral("KELVANE_DRIVES"), QString::fromStdString("c=" + dir.path()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KELVANE_CLI), {QStringLiteral("details"), QString::fromStdString(exe)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    std::string expected;
    const DriveMapOverride map("c=" + dir.path());
    for (const std::string& line : DetailsReportLines(exe, ReadFileDetails(exe)))
        expected += line + "\n";
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), expected);

    p.start(QStringLiteral(KELVANE_CLI), {QStringLiteral("details"), QString::fromStdString(dir / "missing")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              "kelvane-cli details: " + dir / "missing" + ": No such file or directory\n");

    // A file behind a folder the user may not enter: the system's reason.
    const std::string shut = dir.mkdir("shut");
    dir.write("shut/secret.txt", "x");
    ::chmod(shut.c_str(), 0700);
    ::chmod(dir.path().c_str(), 0755);
    // Permission bits do not stop root. When running as root, the child switches to another user
    // and group before the program starts, and it exits with 99 if it cannot, so the exit-code
    // check fails. Otherwise removing all rights from the folder is enough to block it.
    if (geteuid() == 0)
        p.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        });
    else
        ::chmod(shut.c_str(), 0);
    p.start(QStringLiteral(KELVANE_CLI), {QStringLiteral("details"), QString::fromStdString(shut + "/secret.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              "kelvane-cli details: " + shut + "/secret.txt: Permission denied\n");
    ::chmod(shut.c_str(), 0700);
    p.setChildProcessModifier({});
    p.start(QStringLiteral(KELVANE_CLI), {QStringLiteral("details")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // With no path given, the command exits with 2.
    EXPECT_EQ(p.exitCode(), 2);
}
