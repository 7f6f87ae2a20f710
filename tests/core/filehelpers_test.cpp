/*
 * Checks the file helpers: how a folder entry is classed, how an extension is described, how the
 * list of extension patterns is filled, and how drive letters are checked and listed. The drive
 * tests map letters to roots through the KELVANE_DRIVES variable, and one also sets HOME, each
 * through ScopedEnv for the span of a block. TempDir supplies real folders, so a drive's root
 * exists or is missing on disk.
 */
#include "core/filehelpers.h"

#include "platform/filetypes.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(FileHelpers, EntryKindTellsDotsFoldersAndFiles)
{
    struct Case {
        const char* name;
        int attr;
        int kind;
    };
    // As the table shows, "." and ".." give 1, any other folder gives 0 (even "..." or a hidden
    // one), and a non-folder gives 2 whatever its attribute.
    const Case cases[] = {
        {".", faDirectory, 1},   {"..", faDirectory, 1}, {"docs", faDirectory, 0}, {".git", faDirectory | faHidden, 0},
        {"a.txt", faArchive, 2}, {"link", faSysFile, 2}, {"...", faDirectory, 0},
    };
    for (const Case& c : cases) {
        DirEntry e;
        e.name = c.name;
        e.attr = c.attr;
        EXPECT_EQ(EntryKind(e), c.kind) << c.name;
    }
}

TEST(FileHelpers, FileTypeDescription)
{
    // The .txt description comes from the platform table, not from a literal. It must not be
    // empty, or it could not be told apart from the empty results expected below.
    const std::string plainText = FileTypes::lookup(".txt").description;
    ASSERT_FALSE(plainText.empty());
    struct Case {
        const char* ext;
        std::string expected;
    };
    // An unknown extension gives its upper-cased name plus " File", so ".Qz1" becomes "QZ1 File".
    // "*." means no extension, and a wildcard, an empty text or a list of patterns gives "".
    const Case cases[] = {
        {".txt", plainText},
        {".TXT", plainText},
        {".tmp", "TMP File"}, // shared-mime-info has no glob for it
        {".qqz", "QQZ File"},
        {".Qz1", "QZ1 File"},
        {"*.", "No extension"},
        {"", ""},
        {"*", ""},
        {".*", ""},
        {".q*z", ""},
        // Several patterns name no one type, even when one of them is known.
        {".txt;*.doc", ""},
        {".txt; *.doc", ""},

    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTypeDescription(c.ext), c.expected) << c.ext;
}

TEST(FileHelpers, FillRegisteredExtensions)
{
    std::vector<std::string> list{"left over"};
    // The list starts with a stray entry, so the size check below shows that it is emptied first.
    // Passing true puts "*.*" in front.
    FillRegisteredExtensions(list, true);
    ASSERT_GT(list.size(), 100u);
    EXPECT_EQ(list.front(), "*.*");
    const auto& exts = FileTypes::registeredExtensions();
    ASSERT_EQ(list.size(), exts.size() + 1);
    for (size_t i = 0; i < exts.size(); ++i)
        EXPECT_EQ(list[i + 1], "*" + exts[i]);
    // Every pattern has at most six characters. So "*.html" (six) is present, while "*.class"
    // (seven) is left out.
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const std::string& p) { return p.size() > 6; }));
    EXPECT_NE(std::find(list.begin(), list.end(), "*.html"), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), "*.class"), list.end());

    // Passing false leaves out "*.*", so the list holds the registered extensions alone, in their
    // order.
    FillRegisteredExtensions(list, false);
    EXPECT_EQ(list.size(), exts.size());
    EXPECT_EQ(list.front(), "*" + exts.front());
}

TEST(FileHelpers, IsDriveValid)
{
    // These characters sit just outside the letter ranges: '@' and '[' around 'A'..'Z', '`' and
    // '{' around 'a'..'z'. Each must throw invalid_argument with exactly this message.
    for (const char c : {'1', '@', '[', '`', '{', ' ', '\0'}) {
        try {
            IsDriveValid(c);
            ADD_FAILURE() << "no error for " << static_cast<int>(c);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Not a valid drive ID");
        }
    }
    TempDir tmp;
    // c maps to "/", d to the temp folder, and e to a path under it that is never created.
    ScopedEnv drives("KELVANE_DRIVES", "c=/;d=" + tmp.path() + ";e=" + tmp.path() + "/gone");
    EXPECT_TRUE(IsDriveValid('c'));
    // Upper and lower case name the same drive.
    EXPECT_TRUE(IsDriveValid('C'));
    EXPECT_TRUE(IsDriveValid('d'));
    EXPECT_FALSE(IsDriveValid('e')); // mapped, but its root is missing
    EXPECT_FALSE(IsDriveValid('Z')); // not mapped
}

TEST(FileHelpers, DriveCheckListLinesTickTheHomeDrive)
{
    TempDir tmp;
    ScopedEnv drives("KELVANE_DRIVES", "c=/;d=" + tmp.path());
    {
        ScopedEnv home("HOME", tmp / "ann");
        const DriveLines lines = DriveCheckListLines();
        // A line is the letter, a colon and the root in brackets, in map order. HOME lies under
        // both roots, and the expected index 1 picks d, the deeper one.
        EXPECT_EQ(lines.lines, (std::vector<std::string>{"c: [/]", "d: [" + tmp.path() + "]"}));
        EXPECT_EQ(lines.current, 1);
    }
    ScopedEnv onlyD("KELVANE_DRIVES", "d=" + tmp.path());
    ScopedEnv home("HOME", "/nowhere/ann");
    // With only d mapped and HOME outside it, no line is ticked and current is -1.
    EXPECT_EQ(DriveCheckListLines().current, -1);
}
