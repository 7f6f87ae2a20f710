/*
 * Checks where the settings files live and what is read and written there: list sections, the
 * deletion tally, refused writes, links out of the settings folder and window placement records.
 * Each fixture test points XDG_CONFIG_HOME at its own temporary folder, so every path the code
 * under test builds follows that variable at the moment of the call. Tests that fix the clock rely
 * on TearDown to unfix it. The one plain TEST parses placement text and touches no files.
 */
#include "core/settingsfile.h"

#include "core/filehelpers.h"
#include "core/winplacement.h"
#include "platform/clock.h"
#include "platform/profilefile.h"
#include "support/filesizelimit.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points the settings folder into a fresh temporary folder for each test.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the variable back; later tests then see the settings folder
        // they started with.
        oldConfig_ = std::getenv("XDG_CONFIG_HOME");
        setConfigHome(dir_.path());
    }
    void TearDown() override
    {
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        // The tally tests fix the day number; clearing it here keeps a fixed clock from reaching
        // later tests.
        Clock::setFixed(std::nullopt);
    }
    static void setConfigHome(const std::string& path) { setenv("XDG_CONFIG_HOME", path.c_str(), 1); }
    // Writes to the same file settingsFilePath names while XDG_CONFIG_HOME points at dir_, as the
    // first test checks.
    void writeSettings(const std::string& text) { dir_.write("kelvane/kelvane.ini", text); }
    // The default argument is worked out at each call, so it follows the current config home.
    // Binary mode keeps line ends as stored, so whole-file comparisons are exact.
    static std::string settingsText(const std::string& path = settingsFilePath())
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Gives the lines as LoadList returns them: each pattern with its tab and the description of
    // its extension.
    static std::vector<std::string> linesOf(const std::vector<std::string>& patterns)
    {
        std::vector<std::string> lines;
        for (const auto& p : patterns)
            lines.push_back(FileTypeListLine(p));
        return lines;
    }

    TempDir dir_;
    std::string oldConfig_;
};

TEST_F(SettingsFileTest, FilesLiveInTheSettingsFolderOfTheMoment)
{
    EXPECT_EQ(settingsFilePath(), dir_ / "kelvane/kelvane.ini");
    EXPECT_EQ(placementFilePath(), dir_ / "kelvane/kelvane95");
    // A relative XDG_CONFIG_HOME is ignored.
    setConfigHome("relative/config");
    // With a relative value, the folder falls back to $HOME/.config.
    EXPECT_EQ(settingsFolder(), std::string(std::getenv("HOME")) + "/.config/kelvane");
}

TEST_F(SettingsFileTest, ListLineIsPatternTabDescriptionOfItsExtension)
{
    // The extension starts at the last dot, and only when that dot comes after every '/', '\\' and
    // ':'. So "*.tar.gz" gives ".gz", "back.d\\name" gives "" and "c:*.TMP" gives ".TMP".
    const std::pair<const char*, const char*> cases[] = {
        {"*.doc", ".doc"},  {"*.tar.gz", ".gz"}, {"*.$$$", ".$$$"},    {"name", ""},
        {"dir.d/name", ""}, {"c:name", ""},      {"back.d\\name", ""}, {"c:*.TMP", ".TMP"},
    };
    for (const auto& [pattern, ext] : cases)
        EXPECT_EQ(FileTypeListLine(pattern), std::string(pattern) + "\t" + FileTypeDescription(ext)) << pattern;
}

struct LoadCase {
    const char* what;
    const char* file; // nullptr: no settings file
    const char* section;
    std::vector<std::string> patterns;
};

TEST_F(SettingsFileTest, LoadListReadsNumberedEntriesOrTheDefaults)
{
    // No "*.fts": here that is a FITS image, astronomers' data.
    const std::vector<std::string> temp = {"*.tmp", "*.bak", "*.$$$"};
    const std::vector<std::string> stats = {"*.doc", "*.exe", "*.dll"};
    // Each section has its own defaults, used when there is no file, no Number or an unreadable
    // Number. Number=0 gives an empty list. Entries File1..FileNumber are looked up by key, so
    // their order in the file does not matter, and empty or missing ones are dropped.
    const LoadCase cases[] = {
        {"no file", nullptr, "TempFiles", temp},
        {"no file, include", nullptr, "Include", stats},
        {"Number absent", "[Exclude]\nFile1=*.txt\n", "Exclude", stats},
        {"Number unreadable", "[TempFiles]\nNumber=two\nFile1=*.txt\n", "TempFiles", temp},
        {"Number 0", "[TempFiles]\nNumber=0\nFile1=*.txt\n", "TempFiles", {}},
        {"empty entry skipped", "[TempFiles]\nNumber=3\nFile1=*.a\nFile2=\nFile3=*.c\n", "TempFiles", {"*.a", "*.c"}},
        {"missing entry skipped", "[Include]\nNumber=3\nFile3=*.c\nFile1=*.a\n", "Include", {"*.a", "*.c"}},
        {"Number bounds the entries", "[Include]\nNumber=1\nFile1=*.a\nFile2=*.b\n", "Include", {"*.a"}},
        {"keys without regard to case", "[tempfiles]\nNUMBER=2\nfile1=*.a\nFILE2=*.b\n", "TempFiles", {"*.a", "*.b"}},
        {"other spellings are other keys",
         "[Include]\nNumber=2\nFile01=*.a\nFile+2=*.b\nFile2=*.c\n",
         "Include",
         {"*.c"}},
        {"a huge Number costs nothing",
         "[Include]\nNumber=2147483647\nFile1=*.a\nFile2000000000=*.z\n",
         "Include",
         {"*.a", "*.z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file; for the first case there is none, and the failed remove
        // is harmless.
        std::remove(settingsFilePath().c_str());
        if (c.file)
            writeSettings(c.file);
        EXPECT_EQ(LoadList(c.section), linesOf(c.patterns));
    }
}

TEST_F(SettingsFileTest, SavedListLoadsBackAndStoresPatternsOnly)
{
    const std::string docLine = "*.doc\t" + FileTypeDescription(".doc");
    // Only the text before the first tab is stored, and a line without a tab is stored whole, as
    // File1 shows.
    SaveList("Include", {docLine, "*.tmp\tanything", "*.bak", "*.x\tfirst\tsecond"});
    EXPECT_EQ(ProfileFile(settingsFilePath()).readString("Include", "File1", ""), "*.doc");
    EXPECT_EQ(LoadList("Include"), linesOf({"*.doc", "*.tmp", "*.bak", "*.x"}));
    // The description comes back from the extension, not from what was saved, so "anything" and
    // "second" are lost.
    EXPECT_EQ(LoadList("Include").front(), docLine);

    // A shorter list leaves the old keys behind; Number keeps them out.
    SaveList("Include", {"*.a"});
    // After saving one entry over four, File4 is still in the file; only Number=1 keeps it out of
    // the loaded list.
    EXPECT_EQ(ProfileFile(settingsFilePath()).readString("Include", "File4", ""), "*.x");
    EXPECT_EQ(LoadList("Include"), linesOf({"*.a"}));
    // An empty list stays empty rather than bringing the defaults back.
    SaveList("Include", {});
    EXPECT_TRUE(LoadList("Include").empty());
    // Other sections are not touched.
    EXPECT_EQ(LoadList("Exclude"), linesOf({"*.doc", "*.exe", "*.dll"}));
}

// A long list saved, and saved again shorter in another order (each key
// replaced in place): each time it loads back as saved.
TEST_F(SettingsFileTest, ALongListLoadsBackAsSaved)
{
    std::vector<std::string> patterns;
    for (int i = 0; i < 3000; ++i)
        patterns.push_back("*.x" + std::to_string(i));
    // 3,000 keys are saved, then 2,000 in reverse order are written over them, which tests
    // replacing keys in place.
    SaveList("TempFiles", linesOf(patterns));
    EXPECT_EQ(LoadList("TempFiles"), linesOf(patterns));
    std::reverse(patterns.begin(), patterns.end());
    patterns.resize(2000);
    SaveList("TempFiles", linesOf(patterns));
    EXPECT_EQ(LoadList("TempFiles"), linesOf(patterns));
    EXPECT_EQ(LoadList("Include"), linesOf({"*.doc", "*.exe", "*.dll"}));
}

TEST_F(SettingsFileTest, SaveListRefusesAPatternThatWouldInjectKeys)
{
    SaveList("TempFiles", {"*.a"});
    // The newline would put a "Number=99" line of its own into the section. SaveList throws, and
    // not even "*.b" is stored, so the earlier list loads unchanged.
    EXPECT_THROW(SaveList("TempFiles", {"*.b", "*.c\nNumber=99"}), ProfileValueError);
    EXPECT_EQ(LoadList("TempFiles"), linesOf({"*.a"}));
}

TEST_F(SettingsFileTest, TallyCountsFromTheFirstDeletion)
{
    // Day numbers are fractional; DelDate keeps the whole day, so 45000.75 is stored as 45000.
    Clock::setFixed(45000.75);
    // -1 stands for a value not stored at all.
    EXPECT_EQ(ReadTally().deletedCount, -1);

    AddToDeletionTally(2, 5000, 0, 0);
    DeletionTally t = ReadTally();
    EXPECT_EQ(t.deletedCount, 2);
    EXPECT_EQ(t.deletedBytes, 5000);
    EXPECT_EQ(t.recycledCount, 0);
    EXPECT_EQ(t.recycledBytes, 0);
    EXPECT_EQ(t.delDate, 45000);
    // The exact text fixes the section name, the key names and their order.
    EXPECT_EQ(settingsText(), "[Kelvane]\nNdelete=2\nSizeDelete=5000\nNWaste=0\nSizeWaste=0\nDelDate=45000\n");

    Clock::setFixed(45010.2);
    AddToDeletionTally(0, 0, 1, 700);
    t = ReadTally();
    EXPECT_EQ(t.deletedCount, 2);
    EXPECT_EQ(t.deletedBytes, 5000);
    EXPECT_EQ(t.recycledCount, 1);
    EXPECT_EQ(t.recycledBytes, 700);
    // A later addition leaves the day of the first deletion in place.
    EXPECT_EQ(t.delDate, 45000);

    ResetTally();
    t = ReadTally();
    for (std::int64_t v : {t.deletedCount, t.deletedBytes, t.recycledCount, t.recycledBytes, t.delDate})
        EXPECT_EQ(v, -1);

    // The first update after a reset stamps the day again.
    AddToDeletionTally(1, 10, 0, 0);
    // Only the first addition after a reset stamps DelDate, here 45010.2 as 45010.
    EXPECT_EQ(ReadTally().delDate, 45010);
}

// Two programs adding to the tally at once: every addition lands, because
// each holds the file from its read to its write.
TEST_F(SettingsFileTest, TwoProcessesAddingAtOnceLoseNoAddition)
{
    constexpr int kEach = 300;
    // Parent and child share the settings folder through the inherited environment.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const auto addMany = [] {
        for (int i = 0; i < kEach; ++i)
            AddToDeletionTally(1, 10, 0, 0);
    };
    if (child == 0) {
        try {
            addMany();
        } catch (...) {
            // _exit does not unwind, so the child's copy of the fixture never runs TearDown and
            // never removes the folder the parent still uses.
            _exit(1);
        }
        _exit(0);
    }
    addMany();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // 2 × 300 additions of one file each give 600 files and 6,000 bytes; a lost update would leave
    // less.
    EXPECT_EQ(ReadTally().deletedCount, 2 * kEach);
    EXPECT_EQ(ReadTally().deletedBytes, 2 * kEach * 10);
}

TEST_F(SettingsFileTest, TallyTotalsPassTwoGigabytesWithoutWrapping)
{
    // Ndelete=0 and the junk NWaste count as nothing stored, and SizeWaste sits 807 below the
    // int64 maximum.
    writeSettings("[Kelvane]\nNdelete=0\nSizeDelete=2147483000\nNWaste=junk\nSizeWaste=9223372036854775000\n"
                  "DelDate=44000\n");
    AddToDeletionTally(1, 3000000000, 5, 1000);
    const DeletionTally t = ReadTally();
    EXPECT_EQ(t.deletedCount, 1); // 0 starts afresh
    // 2,147,483,000 + 3,000,000,000 = 5,147,483,000, past the 32-bit range.
    EXPECT_EQ(t.deletedBytes, 5147483000);
    EXPECT_EQ(t.recycledCount, 5); // unreadable starts afresh
    // Adding 1,000 to 9,223,372,036,854,775,000 would pass the int64 maximum, so the total stops
    // at the maximum.
    EXPECT_EQ(t.recycledBytes, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(t.delDate, 44000);
}

TEST_F(SettingsFileTest, RefusedWriteNamesTheFileAndKeepsWhatWasStored)
{
    dir_.write("plain", "a file, not a folder");
    // A regular file where a folder is needed, and a path under /proc, both make the settings
    // folder impossible to create.
    for (const std::string& home : {dir_ / "plain", std::string("/proc/kelvane-test")}) {
        SCOPED_TRACE(home);
        setConfigHome(home);
        // The message names the full file path below the refused config home.
        const std::string expected = "Unable to write to " + home + "/kelvane/kelvane.ini";
        for (const auto& write : {std::function<void()>([] { AddToDeletionTally(1, 1, 0, 0); }),
                                  std::function<void()>([] { ResetTally(); }),
                                  std::function<void()>([] { SaveList("TempFiles", {"*.a"}); })}) {
            try {
                write();
                ADD_FAILURE() << "no error";
            } catch (const ProfileWriteError& e) {
                EXPECT_EQ(std::string(e.what()), expected);
            }
        }
        // Reading goes on as if the file were empty: the three defaults.
        EXPECT_EQ(LoadList("TempFiles").size(), 3u);
    }

    setConfigHome(dir_.path());
    AddToDeletionTally(2, 5000, 0, 0);
    const std::string stored = settingsText();
    {
        // The new text (Ndelete=1002, SizeDelete=1005000) is longer than the stored one, so it
        // cannot fit under a limit set to the stored size.
        FileSizeLimit limit(stored.size());
        EXPECT_THROW(AddToDeletionTally(1000, 1000000, 0, 0), ProfileWriteError);
    }
    // The refused write leaves the stored bytes unchanged, and the old tally still reads back.
    EXPECT_EQ(settingsText(), stored);
    EXPECT_EQ(ReadTally().deletedCount, 2);
}

// The settings file, and the placement file beside it, replaced by links to
// a file outside the settings folder: every write is refused with the usual
// message, and the file the links lead to is left as it was.
TEST_F(SettingsFileTest, LinksOutOfTheSettingsFolderAreNotWrittenThrough)
{
    const std::string outside = dir_.write("elsewhere/precious", "[Kelvane]\nNdelete=7\n");
    dir_.mkdir("kelvane");
    std::filesystem::create_symlink(outside, settingsFilePath());
    std::filesystem::create_symlink(outside, placementFilePath());
    const WindowPlacementRecord place = WindowPlacementRecord::parse("0 1 -1 -1 -1 -1 10 20 500 400 ");
    for (const auto& write : {std::function<void()>([] { AddToDeletionTally(1, 1, 0, 0); }),
                              std::function<void()>([] { SaveList("TempFiles", {"*.a"}); }),
                              std::function<void()>([&] { place.write(kPlacementFileName, "", "frmMods"); })}) {
        try {
            write();
            ADD_FAILURE() << "written through the link";
        } catch (const ProfileWriteError& e) {
            // rfind with position 0 tests for a prefix: the message must name a file in the
            // settings folder, whichever file the write was for.
            EXPECT_NE(std::string(e.what()).rfind("Unable to write to " + settingsFolder() + "/", 0), std::string::npos)
                << e.what();
        }
    }
    // The file the links point to keeps its content, and both links are still links afterwards.
    EXPECT_EQ(settingsText(outside), "[Kelvane]\nNdelete=7\n");
    EXPECT_TRUE(std::filesystem::is_symlink(settingsFilePath()));
    EXPECT_TRUE(std::filesystem::is_symlink(placementFilePath()));
}

struct ParseCase {
    const char* text;
    WindowPlacementRecord expected;
};

TEST(WindowPlacementRecord, ParsesUpToTenNumbersWithDefaults)
{
    // Missing numbers default to 0, except the second (the show state), which defaults to 1.
    // Numbers past the tenth are ignored, and 99999999999 is out of range and reads as 0.
    const ParseCase cases[] = {
        {"0 1 -1 -1 -1 -1 10 20 500 400 ", {0, 1, -1, -1, -1, -1, 10, 20, 500, 400}},
        {"2 3 -1 -1 -1 -1 10 20 500 400", {2, 3, -1, -1, -1, -1, 10, 20, 500, 400}}, // last ends at the end
        {"", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0 x 5", {0, 1, 5, 0, 0, 0, 0, 0, 0, 0}},  // unreadable show state defaults to 1
        {"0  1 2", {0, 1, 1, 2, 0, 0, 0, 0, 0, 0}}, // two blanks: an empty show state between
        {"1 2 3 4 5 6 7 8 9 10 11 12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"0 1 0 0 0 0 1 2 99999999999 4 ", {0, 1, 0, 0, 0, 0, 1, 2, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const WindowPlacementRecord r = WindowPlacementRecord::parse(c.text);
        // format writes all ten fields, so comparing the two strings compares every field.
        EXPECT_EQ(r.format(), c.expected.format());
    }
    EXPECT_EQ(WindowPlacementRecord::parse("0 1 -1 -1 -1 -1 10 20 500 400 ").format(),
              "0 1 -1 -1 -1 -1 10 20 500 400 ");
}

TEST_F(SettingsFileTest, PlacementDefaultsToWinPlaceFileAndProgramSection)
{
    const WindowPlacementRecord record{0, 1, -1, -1, -1, -1, 10, 20, 500, 400};
    // An empty file name selects WinPlace.INI, and an empty section selects the program's own
    // path.
    record.write("", "", "frmSomething");
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // Each number is followed by the blank, the last one too.
    EXPECT_EQ(settingsText(dir_ / "kelvane/WinPlace.INI"),
              "[" + program + "]\nfrmSomething=0 1 -1 -1 -1 -1 10 20 500 400 \n");
    // The key is matched without regard to case.
    EXPECT_EQ(WindowPlacementRecord::read("", program, "FRMSOMETHING")->format(), record.format());
    // The record is only in WinPlace.INI; neither of the other two files has it.
    EXPECT_FALSE(WindowPlacementRecord::read(kPlacementFileName, "", "frmSomething"));
    EXPECT_FALSE(WindowPlacementRecord::read(kSettingsFileName, "", "frmSomething"));
}

} // namespace
