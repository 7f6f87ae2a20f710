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

// Unregistered extensions are answered without asking the database; every
// answer must still be the database's own: its plain globs, its wildcard
// globs ("*.[1-9]", "*~" ...), names of several dots and mixed case.
TEST(FileTypes, EveryAnswerIsTheDatabasesOwn)
{
    const QMimeDatabase db;
    std::vector<std::string> exts = {".gz",    ".tar.gz", ".TAR.GZ", ".3",    ".1",        ".9",    ".bak~",
                                     ".c",     ".C",      ".qqz",    ".t123", ".Makefile", ".in",   ".desktop",
                                     ".class", ".Txt",    ".old",    ".o",    ".so",       ".a.b.c"};
    for (const QMimeType& type : db.allMimeTypes())
        for (const QString& glob : type.globPatterns())
            if (glob.startsWith(QStringLiteral("*.")))
                exts.push_back(glob.mid(1).toStdString()); // with its wildcards: a name may hold them
    for (const std::string& ext : exts) {
        if (ext.find_first_of("*?;") != std::string::npos)
            continue; // never asked: lookup answers these "not registered" by rule
        std::string lower = ext;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x") + QString::fromStdString(lower));
        const std::string expected = types.isEmpty() ? std::string() : types.front().name().toStdString();
        EXPECT_EQ(FileTypes::lookup(ext).className, expected) << ext;
    }
}
