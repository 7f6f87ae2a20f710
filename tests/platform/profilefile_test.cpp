#include "platform/profilefile.h"

#include "support/filesizelimit.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string kSample = "orphan=before any section\n"
                            "[Colors]\n"
                            "  Red = 0xFF  \r\n"
                            "blue=-12\n"
                            "Big=3000000000\n"
                            "Hex8=0xFFFFFFFF\n"
                            "Hex9=0x100000000\n"
                            "Bad=12abc\n"
                            "Plus=+5\n"
                            "Zx=0x\n"
                            "Quoted=\"as written\"\n"
                            "Empty=\n"
                            "dup=first\n"
                            "DUP=second\n"
                            "[colors]\n"
                            "Green=in the second section of that name\n"
                            "[Open\n"
                            "Broken=after a bracket that never closes\n"
                            "[a]b]\n"
                            "k=v\n";

struct StringCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(ProfileFile, ReadsStringsByTheProfileRules)
{
    TempDir dir;
    const ProfileFile file(dir.write("s.ini", kSample));
    const StringCase cases[] = {
        {"colors", "red", "0xFF"}, // names without regard to case, blanks and CR trimmed
        {"COLORS", "Quoted", "\"as written\""},
        {"Colors", "Empty", ""},           // present but empty
        {"Colors", "dup", "first"},        // first key wins
        {"Colors", "Green", std::nullopt}, // only the first section of a name counts
        {"Open", "Broken", std::nullopt},  // "[" without "]" opens no section
        {"a]b", "k", "v"},
        {"", "orphan", std::nullopt},
        {"Colors", "missing", std::nullopt},
        {"Nowhere", "k", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(file.find(c.section, c.key), c.expected);
        EXPECT_EQ(file.readString(c.section, c.key, "dflt"), c.expected.value_or("dflt"));
    }
}

struct IntegerCase {
    const char* key;
    std::int32_t as32;
    std::int64_t as64;
};

TEST(ProfileFile, ReadsIntegersDecimalOrHexAndNeverWraps)
{
    TempDir dir;
    const ProfileFile file(dir.write("s.ini", kSample));
    const IntegerCase cases[] = {
        {"Red", 255, 255},
        {"blue", -12, -12},
        {"Big", 7, 3000000000},   // beyond 32 bits: the default, not a
                                  // wrapped number
        {"Hex8", -1, 4294967295}, // hex is the bit pattern of the width
        {"Hex9", 7, 4294967296},
        {"Bad", 7, 7},
        {"Plus", 7, 7},
        {"Zx", 7, 7},
        {"Empty", 7, 7},
        {"missing", 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.readInteger("Colors", c.key, 7), c.as32);
        EXPECT_EQ(file.readInt64("Colors", c.key, 7), c.as64);
    }
}

TEST(ProfileFile, AbsentOrUnreadableFileReadsAsEmpty)
{
    TempDir dir;
    dir.mkdir("folder.ini");
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0644), 0); // reading it must not wait for a writer
    for (const std::string& path :
         {dir / "absent.ini", dir / "folder.ini", dir / "fifo.ini", std::string("/proc/self/nothing/x.ini")}) {
        const ProfileFile file(path);
        EXPECT_EQ(file.readString("s", "k", "d"), "d");
        EXPECT_EQ(file.readInteger("s", "k", -1), -1);
        EXPECT_TRUE(file.readSection("s").empty());
    }
}

TEST(ProfileFile, ReadSectionListsFirstOfEachKeyInFileOrder)
{
    TempDir dir;
    const ProfileFile file(dir.write("s.ini", "[L]\nFile2=b\nNumber=2\nnoise\nFILE2=again\nFile1=a\n[l]\nFile3=c\n"));
    const ProfileFile::Entries expected = {{"File2", "b"}, {"Number", "2"}, {"File1", "a"}};
    EXPECT_EQ(file.readSection("l"), expected);
}

struct WriteCase {
    const char* what;
    std::optional<std::string> before; // nullopt: no file yet
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(ProfileFile, WriteChangesOnlyItsKeyAndKeepsTheFileStyle)
{
    const WriteCase cases[] = {
        {"new file", std::nullopt, "S", "k", "v", "[S]\nk=v\n"},
        {"new key after the last line of its section, CRLF kept", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"key replaced in place", "[A]\n X = 1 \r\nrest=2\n", "A", "x", "9", "[A]\nx=9\r\nrest=2\n"},
        {"last line without line end", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"last line ending in a lone CR", "[A]\nx=1\r", "A", "y", "2", "[A]\nx=1\r\ny=2\n"},
        {"new section at the end", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"new section in a CRLF file", "[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"first of duplicate sections", "[A]\nx=1\n[B]\n[a]\nx=2\n", "A", "x", "5", "[A]\nx=5\n[B]\n[a]\nx=2\n"},
        {"binary bytes and an open bracket untouched", std::string("\0\xff[junk\n[A]\nk=1\n", 15), "A", "k", "2",
         std::string("\0\xff[junk\n[A]\nk=2\n", 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "s.ini";
        if (c.before)
            dir.write("s.ini", *c.before);
        ProfileFile(path).writeString(c.section, c.key, c.value);
        EXPECT_EQ(slurp(path), c.after);
        EXPECT_EQ(ProfileFile(path).readString(c.section, c.key, "?"), c.value);
    }
}

TEST(ProfileFile, WritesIntegersAndBatchesIntoOneSection)
{
    TempDir dir;
    ProfileFile file(dir / "new/deeper/s.ini"); // folders are created
    file.writeInteger("T", "n", -3000000000);
    file.writeStrings("T", {{"a", "1"}, {"n", "0x10"}, {"b", ""}});
    EXPECT_EQ(slurp(file.path()), "[T]\nn=0x10\na=1\nb=\n");
    EXPECT_EQ(file.readInteger("t", "N", 0), 16);
}

// A batch lands as its keys written one after another would: keys present
// replaced in place (the first of a name), new ones in the order given after
// the last line of the section, a key given twice in its first place with
// its last value, a missing section added whole.
TEST(ProfileFile, ABatchLandsAsItsKeysOneByOneWould)
{
    const struct {
        const char* what;
        std::string before;
        const char* section;
        ProfileFile::Entries entries;
        std::string after;
    } cases[] = {
        {"mixed",
         "[A]\nx=1\n\n[B]\ny=2\n",
         "a",
         {{"new1", "1"}, {"X", "9"}, {"new2", "2"}, {"new1", "3"}},
         "[A]\nX=9\nnew1=3\nnew2=2\n\n[B]\ny=2\n"},
        {"new section in a CRLF file",
         "[A]\r\nx=1",
         "N",
         {{"k1", "a"}, {"k2", "b"}, {"K1", "c"}},
         "[A]\r\nx=1\r\n\r\n[N]\r\nK1=c\r\nk2=b\r\n"},
        {"first of a key given twice in the file", "[A]\nk=1\nk=2\n", "A", {{"K", "3"}}, "[A]\nK=3\nk=2\n"},
        {"after the last key, its line end added",
         "[A]\n\n[B]\nk=1",
         "B",
         {{"k", "2"}, {"m", "3"}},
         "[A]\n\n[B]\nk=2\nm=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ProfileFile file(dir.write("s.ini", c.before));
        file.writeStrings(c.section, c.entries);
        EXPECT_EQ(slurp(file.path()), c.after);
    }
}

TEST(ProfileFile, LongLinesAreCutOnReadAndKeptOnWrite)
{
    TempDir dir;
    const std::string huge(100000, 'x');
    const std::string accented = std::string(1022, 'a') + "\xc3\xa9" + "tail";
    const std::string before = huge + "\n[A]\nlong=" + huge + "\nutf=" + accented + "\n";
    ProfileFile file(dir.write("s.ini", before));
    EXPECT_EQ(file.readString("A", "long", ""), std::string(1023, 'x'));
    // A cut never splits a character in two.
    EXPECT_EQ(file.readString("A", "utf", ""), std::string(1022, 'a'));
    file.writeString("A", "k", "v");
    EXPECT_EQ(slurp(file.path()), before + "k=v\n");
}

struct RefusedCase {
    const char* section;
    const char* key;
    const char* value;
};

TEST(ProfileFile, RefusesWhatWouldReadBackAsOtherKeys)
{
    TempDir dir;
    const std::string before = "[A]\nk=1\n";
    ProfileFile file(dir.write("s.ini", before));
    const RefusedCase cases[] = {
        {"A", "k", "1\nInjected=1"}, {"A", "k", "1\r"},  {"A", "k=x", "v"}, {"A", "", "v"}, {"A", "  ", "v"},
        {"A", "[B]", "v"},           {"A", "a\rb", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
        EXPECT_THROW(file.writeString(c.section, c.key, c.value), ProfileValueError);
        // A refused batch writes none of its keys.
        EXPECT_THROW(file.writeStrings(c.section, {{"ok", "1"}, {c.key, c.value}}), ProfileValueError);
        EXPECT_EQ(slurp(file.path()), before);
    }
}

// A program folder may hold a line break, and its path names a section: the
// header holds "?" for each CR or LF, so it stays one line, and the same name
// finds it again.
TEST(ProfileFile, SectionNamesWithLineBreaksAreStoredWithQuestionMarks)
{
    TempDir dir;
    ProfileFile file(dir.write("s.ini", "[A]\nk=1\n"));
    const std::string section = "/opt/two\nlines\r\n[B]/kelvane";
    file.writeString(section, "frmView", "0 1");
    EXPECT_EQ(slurp(file.path()), "[A]\nk=1\n\n[/opt/two?lines??[B]/kelvane]\nfrmView=0 1\n");
    EXPECT_EQ(file.readString(section, "frmView", ""), "0 1");
    EXPECT_EQ(file.readSection(section), (ProfileFile::Entries{{"frmView", "0 1"}}));
    EXPECT_EQ(file.readString("B", "frmView", "none"), "none");
    EXPECT_EQ(file.readString("A", "k", ""), "1");
}

TEST(ProfileFile, FailedWriteSaysWhereAndLeavesTheFileWhole)
{
    TempDir dir;
    dir.write("plain", "not a folder");
    dir.mkdir("folder.ini");
    // A file that cannot be read (here a FIFO) is not replaced by what little is known of it.
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
    for (const std::string& path :
         {dir / "plain/kelvane/s.ini", dir / "folder.ini", dir / "fifo.ini", std::string("/proc/kelvane/s.ini")}) {
        SCOPED_TRACE(path);
        try {
            ProfileFile(path).writeString("A", "k", "v");
            ADD_FAILURE() << "no error";
        } catch (const ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
    EXPECT_EQ(fs::status(dir / "fifo.ini").type(), fs::file_type::fifo);

    // A disk that fills up mid-write: the old file stays as it was, and no
    // half-written file is left beside it.
    const std::string before = "[A]\nk=1\n";
    ProfileFile file(dir.write("full/s.ini", before));
    {
        FileSizeLimit limit(before.size() + 4);
        EXPECT_THROW(file.writeStrings("A", {{"k", "2"}, {"big", std::string(100, 'b')}}), ProfileWriteError);
    }
    EXPECT_EQ(slurp(file.path()), before);
    for (const auto& entry : fs::directory_iterator(dir / "full"))
        EXPECT_TRUE(entry.path().filename() == "s.ini" || entry.path().filename() == ".s.ini.lock") << entry.path();
}

TEST(ProfileFile, RewriteKeepsPermissionsAndLinks)
{
    TempDir dir;
    const std::string target = dir.write("real/s.ini", "[A]\nk=1\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, dir / "link.ini");
    ProfileFile(dir / "link.ini").writeString("A", "k", "2");
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(slurp(target), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Root runs the program with a settings folder another user can write, and
// that user made the settings file a link to a file of root's: root must not
// rewrite it. A link of another owner, or a link to a file of another owner,
// is refused with the usual message; the target stays as it was.
TEST(ProfileFile, NeverWritesThroughALinkSomeoneElsePlanted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    constexpr uid_t kOther = 4321;
    TempDir dir;
    const std::string secret = dir.write("root-only", "root's own\n");
    const std::string theirs = dir.write("theirs.ini", "[A]\nk=1\n");
    ASSERT_EQ(lchown(theirs.c_str(), kOther, kOther), 0);
    struct Case {
        const char* link;
        std::string target;
        uid_t linkOwner;
    };
    for (const Case& c : {Case{"planted.ini", secret, kOther}, Case{"mine-to-theirs.ini", theirs, 0}}) {
        SCOPED_TRACE(c.link);
        const std::string before = slurp(c.target);
        fs::create_symlink(c.target, dir / c.link);
        ASSERT_EQ(lchown((dir / c.link).c_str(), c.linkOwner, c.linkOwner), 0);
        try {
            ProfileFile(dir / c.link).writeString("Kelvane", "Ndelete", "1");
            ADD_FAILURE() << "written through the link";
        } catch (const ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / c.link));
        }
        EXPECT_EQ(slurp(c.target), before);
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
    }
}

// A link in the settings folder that leads out of it is never written
// through, whoever made it and whoever runs the program (root included, for
// whom the link and the file it leads to are its own): the write fails with
// the usual message, and the file outside stays as it was. A link that stays
// inside the folder is written through.
TEST(ProfileFile, NeverWritesThroughALinkLeadingOutOfItsFolder)
{
    TempDir dir;
    const std::string folder = dir.mkdir("settings");
    const std::string outside = dir.write("outside.ini", "[A]\nk=1\n");
    dir.write("settings/inside/real.ini", "[A]\nk=1\n");
    fs::create_directory_symlink(dir.path(), folder + "/up");
    fs::create_symlink(outside, folder + "/to-outside.ini");
    struct Case {
        const char* name;
        std::string target;
        bool refused;
    };
    const Case cases[] = {
        {"absolute.ini", outside, true},
        {"relative.ini", "../outside.ini", true},
        {"link-to-link.ini", "to-outside.ini", true},
        {"through-a-folder-link.ini", "up/outside.ini", true},
        {"inside.ini", "inside/real.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = folder + "/" + c.name;
        fs::create_symlink(c.target, link);
        const std::string before = slurp(link);
        try {
            ProfileFile(link).writeString("Kelvane", "Ndelete", "1");
            EXPECT_FALSE(c.refused) << "written through the link";
        } catch (const ProfileWriteError& e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + link);
        }
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.refused)
            EXPECT_EQ(slurp(link), before);
        else
            EXPECT_EQ(slurp(link), before + "\n[Kelvane]\nNdelete=1\n");
    }
    EXPECT_EQ(slurp(outside), "[A]\nk=1\n");
}

} // namespace
