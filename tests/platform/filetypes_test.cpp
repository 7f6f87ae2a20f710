#include "platform/filetypes.h"

#include <QMimeDatabase>
#include <algorithm>
#include <gtest/gtest.h>

TEST(FileTypes, GlobMatchGivesTypeNameAndComment)
{
    const FileTypeInfo& txt = FileTypes::lookup(".txt");
    EXPECT_EQ(txt.className, "text/plain");
    EXPECT_EQ(txt.description, QMimeDatabase().mimeTypeForName("text/plain").comment().toStdString());
    EXPECT_FALSE(txt.description.empty());

    // Case does not matter, and the cached answer is the same one.
    EXPECT_EQ(&FileTypes::lookup(".TXT"), &txt);
    EXPECT_EQ(FileTypes::lookup(".Html").className, "text/html");

    // No glob match is "not registered", never application/octet-stream.
    for (const char* ext : {".qqz", ".tmp", "", ".", "*", ".*", ".t?t"}) {
        EXPECT_TRUE(FileTypes::lookup(ext).className.empty()) << ext;
        EXPECT_TRUE(FileTypes::lookup(ext).description.empty()) << ext;
    }
}

TEST(FileTypes, RegisteredExtensionsAreShortUniqueAndSorted)
{
    const std::vector<std::string> exts = FileTypes::registeredExtensions();
    ASSERT_GT(exts.size(), 100u);
    for (const std::string& e : exts) {
        EXPECT_EQ(e.front(), '.') << e;
        EXPECT_GE(e.size(), 2u) << e;
        EXPECT_LE(e.size(), 5u) << e;
        EXPECT_EQ(e.find_first_of("*?[ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << e;
    }
    EXPECT_TRUE(std::is_sorted(exts.begin(), exts.end()));
    EXPECT_EQ(std::adjacent_find(exts.begin(), exts.end()), exts.end());
    for (const char* e : {".txt", ".htm", ".html", ".c", ".png"})
        EXPECT_TRUE(std::binary_search(exts.begin(), exts.end(), e)) << e;
    for (const char* e : {".class", ".desktop", ".qqz"})
        EXPECT_FALSE(std::binary_search(exts.begin(), exts.end(), e)) << e;
    // shared-mime-info has both *.c and *.C; one entry remains.
    EXPECT_EQ(std::count(exts.begin(), exts.end(), ".c"), 1);
}
