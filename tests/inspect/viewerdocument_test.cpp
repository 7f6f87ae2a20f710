// What the viewer shows of a file: text cells, hex lines, positions and
// searching in each mode.

#include "support/tempdir.h"

#include "inspect/viewerdocument.h"

#include <gtest/gtest.h>

namespace {

// Decodes well-formed UTF-8 literals from this file, with no validation. The lead byte gives the
// length n, and 0x3F >> (n - 1) masks it to 0x1F, 0x0F or 0x07. For example, C3 BC gives (0x03 <<
// 6) | 0x3C = 0xFC.
std::u32string u32(const char* utf8)
{
    std::u32string out;
    for (const char* p = utf8; *p;) {
        const auto c = static_cast<unsigned char>(*p);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
        out.push_back(cp);
        p += n;
    }
    return out;
}

} // namespace

TEST(LineLayout, ShowsTextControlBytesAndInvalidUtf8Visibly)
{
    // Tabs are expanded with stops every 8 columns; some cases change these two fields.
    const LayoutOptions tabs8{true, 8};
    const struct {
        const char* name;
        std::string bytes;
        LayoutOptions options;
        const char* shown;
    } cases[] = {
        {"plain", "abc", tabs8, "abc"},
        {"tab to stop 8", "ab\tc", tabs8, "ab      c"},
        {"tab to stop 4", "ab\tc\td", {true, 4}, "ab  c   d"},
        {"tab not expanded", "a\tb", {false, 4}, "a\u00B7b"},
        {"control bytes", std::string("a\0b\x1B\x7F", 5), tabs8, "a\u00B7b\u00B7\u00B7"},
        {"valid UTF-8", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\x80", tabs8, "gr\u00FC\u00DF \u20AC \U0001F4C0"},
        {"invalid bytes", "a\xFF\xC3(\xE2\x82", tabs8, "a\uFFFD\uFFFD(\uFFFD\uFFFD"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", tabs8, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bidi override",
         "a\xE2\x80\xAE"
         "b",
         tabs8, "a\u00B7b"},
        {"C1 control", "\xC2\x85", tabs8, "\u00B7"},
    };
    // Traced: after ab, a tab to stop 4 takes two spaces, c fills column 4, and the next tab adds
    // three more. Each byte of a bad or truncated sequence becomes one U+FFFD, so the overlong
    // pair and the three-byte surrogate give five. Controls, unexpanded tabs, the bidi override
    // and the C1 control each show as one middle dot.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textCells(c.bytes, c.options), u32(c.shown));
    }
    // Columns and bytes map both ways around a tab and a two-byte character.
    const std::string line = "a\t\xC3\xBC"
                             "b";
    // The bytes are a, a tab, two bytes of one character, then b. The tab covers columns 1 to 7
    // and the character column 8, so both of its bytes map to column 8, and the line's end, byte
    // 5, maps to column 10.
    EXPECT_EQ(textColumnOfByte(line, 1, tabs8), 1);
    EXPECT_EQ(textColumnOfByte(line, 3, tabs8), 8); // inside the two-byte character
    EXPECT_EQ(textColumnOfByte(line, 4, tabs8), 9);
    EXPECT_EQ(textColumnOfByte(line, 5, tabs8), 10);
    // Columns inside the tab map to the tab's byte, and a column past the end gives the line's
    // size.
    EXPECT_EQ(textByteOfColumn(line, 5, tabs8), 1u); // inside the tab
    EXPECT_EQ(textByteOfColumn(line, 8, tabs8), 2u);
    EXPECT_EQ(textByteOfColumn(line, 40, tabs8), line.size());
}

TEST(LineLayout, HexLinesShowOffsetBytesAndCharacters)
{
    const std::string row("Hello world\n\0\x01\xFF!", 16);
    // Eight offset digits and two spaces put byte 0 at column 10. Each byte then takes three
    // columns, with a dash instead of a space after the eighth byte, and non-printing bytes show
    // as dots.
    EXPECT_EQ(hexCells(row, 0x10, 8),
              u32("00000010  48 65 6C 6C 6F 20 77 6F-72 6C 64 0A 00 01 FF 21  Hello world....!"));
    // A short row is padded, so the characters column stays at 10 + 47 + 2 = 59.
    EXPECT_EQ(hexCells("AB", 0x20, 8), u32("00000020  41 42                                            AB"));
    // At least eight digits, and one more once the offset needs more than 32 bits.
    EXPECT_EQ(hexOffsetDigits(0xFFFFFFFF), 8);
    EXPECT_EQ(hexOffsetDigits(0x100000000), 9);
    EXPECT_EQ(hexColumnOfByte(0, 8), 10);
    EXPECT_EQ(hexByteOfColumn(11, 8), 0);
    EXPECT_EQ(hexByteOfColumn(13, 8), 1);
    EXPECT_EQ(hexByteOfColumn(59, 8), 0); // the characters column
}

TEST(ViewerDocument, LinesInTextAndHexMode)
{
    TempDir dir;
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(dir.write("f.txt", "one\r\ntwo\tx\nthree!")));
    // The line count stays unknown until finishIndex has run.
    EXPECT_EQ(doc.lineCount(), std::nullopt);
    doc.finishIndex();
    EXPECT_EQ(doc.lineCount(), 3);
    EXPECT_EQ(doc.lineCells(0), U"one");
    // The CRLF after one is not shown, and the tab after two fills columns 3 to 7 with spaces; a
    // line past the end gives empty cells.
    EXPECT_EQ(doc.lineCells(1), U"two     x");
    EXPECT_EQ(doc.lineCells(2), U"three!");
    EXPECT_EQ(doc.lineCells(3), U"");
    // A tab size of 0 is raised to 1.
    doc.setTabSize(0);
    EXPECT_EQ(doc.tabSize(), 1);
    doc.setHexMode(true);
    // The 17 bytes make two hex lines of 16 bytes each, the second at offset 0x10.
    EXPECT_EQ(doc.lineCount(), 2);
    EXPECT_EQ(doc.lineCells(1).substr(0, 8), U"00000010");
    EXPECT_EQ(doc.size(), 17);

    ViewerDocument missing;
    EXPECT_FALSE(missing.open(dir / "none.txt"));
    // A failed open still leaves a document, which indexes to zero lines.
    missing.finishIndex();
    EXPECT_EQ(missing.lineCount(), 0);
}

TEST(ViewerDocument, FindsInEachModeAndShowsTheMatch)
{
    TempDir dir;
    ViewerDocument doc;
    ASSERT_TRUE(doc.open(dir.write("f.txt", "alpha beta\n\tBeta gamma\nbeta\n")));
    const struct {
        const char* name;
        FindOptions options;
        TextPos from;
        std::optional<TextPos> start, end;
    } cases[] = {
        {"forward from caret", {false, false, false}, {0, 7}, TextPos{1, 8}, TextPos{1, 12}},
        {"forward with case", {false, true, false}, {0, 7}, TextPos{2, 0}, TextPos{2, 4}},
        {"forward global", {false, false, true}, {2, 0}, TextPos{0, 6}, TextPos{0, 10}},
        {"backward from caret", {true, false, false}, {2, 0}, TextPos{1, 8}, TextPos{1, 12}},
        {"backward with case", {true, true, false}, {2, 0}, TextPos{0, 6}, TextPos{0, 10}},
        {"backward global", {true, false, true}, {0, 0}, TextPos{2, 0}, TextPos{2, 4}},
        {"backward before first", {true, false, false}, {0, 6}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = doc.find("beta", c.options, c.from);
        ASSERT_EQ(m.has_value(), c.start.has_value());
        if (m) {
            EXPECT_EQ(m->start, *c.start);
            EXPECT_EQ(m->end, *c.end);
        }
    }
    doc.setHexMode(true);
    const auto hex = doc.find("gamma", {false, true, true}, {});
    ASSERT_TRUE(hex);
    // gamma starts at byte 17, index 1 of the second 16-byte line, and ends with byte 21, index 5;
    // the end column is just past that byte's two hex digits.
    EXPECT_EQ(hex->start, (TextPos{1, 10 + 3 * 1}));
    EXPECT_EQ(hex->end, (TextPos{1, 10 + 3 * 5 + 2}));
}

TEST(ViewerDocument, PositionsAndOffsetsMapBothWays)
{
    TempDir dir;
    ViewerDocument doc;
    // The bytes are a, b and LF at 0 to 2, the tab at 3, c at 4, CR at 5, LF at 6 and last at 7 to
    // 10, for a size of 11.
    ASSERT_TRUE(doc.open(dir.write("f.txt", "ab\n\tc\r\nlast")));
    EXPECT_EQ(doc.offsetOf({1, 0}), 3);
    EXPECT_EQ(doc.offsetOf({1, 3}), 3); // inside the tab
    EXPECT_EQ(doc.offsetOf({1, 8}), 4);
    // Here the line's end is offset 5, its CR, and a line past the last one gives the file size.
    EXPECT_EQ(doc.offsetOf({1, 50}), 5); // past the end: the line's end
    EXPECT_EQ(doc.offsetOf({9, 0}), doc.size());
    EXPECT_EQ(doc.positionOf(4), (TextPos{1, 8}));
    EXPECT_EQ(doc.positionOf(5), (TextPos{1, 9})); // the "\r"
    EXPECT_EQ(doc.positionOf(8), (TextPos{2, 1}));
    EXPECT_EQ(doc.positionOf(doc.size()), (TextPos{2, 4}));
}
