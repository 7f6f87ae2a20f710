// The version resource reader: valid images, every truncation, and damaged
// or hostile fields.

#include "pefixture.h"
#include "support/tempdir.h"

#include "platform/versioninfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Takes the image by value and returns a patched copy in little-endian order, so each case below
// starts from the intact image.
std::string put32At(std::string s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Checks the typicalStrings values under the fixture's default language 0x0409 and code page
// 0x04e4. LegalTrademarks is not among those strings, so it must be absent.
void expectTypicalValues(const VersionInfo& info)
{
    const auto t = info.translations();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].language, 0x0409);
    EXPECT_EQ(t[0].codePage, 0x04e4);
    EXPECT_EQ(info.queryString("\\StringFileInfo\\040904e4\\CompanyName"), "  Northwind Tools");
    EXPECT_EQ(info.queryString("\\StringFileInfo\\040904e4\\LegalCopyright"), "Copyright \xC2\xA9 1997");
    // A character outside the basic plane arrives through a surrogate pair.
    EXPECT_EQ(info.queryString("\\StringFileInfo\\040904e4\\ProductName"), "Sample \xF0\x9F\x93\x80 Suite");
    EXPECT_EQ(info.queryString("\\StringFileInfo\\040904e4\\LegalTrademarks"), std::nullopt);
}

} // namespace

TEST(VersionInfo, ReadsTranslationAndStringsOfPe32AndPe32Plus)
{
    const std::string block = pefixture::versionBlock(pefixture::typicalStrings());
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        // The same block must read alike whether the optional header is 224 or 240 bytes long.
        const auto info = VersionInfo::fromImage(pefixture::peImage(block, wide));
        ASSERT_TRUE(info);
        expectTypicalValues(*info);
    }
}

TEST(VersionInfo, ReadsFromFileAndComparesNamesWithoutCase)
{
    TempDir dir;
    const std::string path =
        dir.write("sample.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
    const auto info = VersionInfo::fromFile(path);
    ASSERT_TRUE(info);
    expectTypicalValues(*info);
    // The key names and the table name's hex digits both differ in case here, while 04090000 names
    // a table the block does not have.
    EXPECT_EQ(info->queryString("\\stringfileinfo\\040904E4\\companyname"), "  Northwind Tools");
    EXPECT_EQ(info->queryString("\\StringFileInfo\\04090000\\CompanyName"), std::nullopt);
}

TEST(VersionInfo, FilesWithoutVersionResourceHaveNone)
{
    TempDir dir;
    // Built without the VarFileInfo node and with a code page other than the default.
    const std::string noTranslation =
        pefixture::peImage(pefixture::versionBlock({{"FileVersion", "1"}}, 0x409, 0x4b0, false));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "MZ is how this text begins\n"},
        {"dos only", std::string("MZ") + std::string(200, '\0')},
        {"bad root key", pefixture::peImage(std::string("\x0c\0\0\0\0\0X\0\0\0\0\0", 12))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(VersionInfo::fromFile(dir.write(c.name, c.bytes)));
    }
    // A folder, a path that does not exist and a FIFO each give no value.
    EXPECT_FALSE(VersionInfo::fromFile(dir.path()));
    EXPECT_FALSE(VersionInfo::fromFile(dir / "missing.exe"));
    // A FIFO must neither block nor be read.
    const std::string fifo = dir / "pipe.exe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(VersionInfo::fromFile(fifo));
    // A resource without a translation table still parses; it just lists none.
    const auto info = VersionInfo::fromImage(noTranslation);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->translations().empty());
}

TEST(VersionInfo, EveryTruncationGivesNothingOrTheRightValues)
{
    const std::string block = pefixture::versionBlock(pefixture::typicalStrings());
    const std::string image = pefixture::peImage(block);
    // The resource ends the image, before at most three bytes of padding.
    const std::size_t needed = 0x200 + 0x58 + block.size();
    TempDir dir;
    // Every prefix of the image, from empty to whole, goes through fromImage. fromFile is checked
    // only on every 61st prefix and at the exact threshold, to keep file writes few.
    for (std::size_t n = 0; n <= image.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string prefix = image.substr(0, n);
        const auto info = VersionInfo::fromImage(prefix);
        EXPECT_EQ(info.has_value(), n >= needed);
        if (info) {
            expectTypicalValues(*info);
        }
        if (n % 61 == 0 || n == needed) {
            EXPECT_EQ(VersionInfo::fromFile(dir.write("cut.exe", prefix)).has_value(), n >= needed);
        }
    }
}

TEST(VersionInfo, DamagedFieldsGiveNothingAndNeverReadOutside)
{
    const std::string block = pefixture::versionBlock(pefixture::typicalStrings());
    const std::string image = pefixture::peImage(block);
    // Offsets in the fixture: PE header at 0x40, optional header at 0x58,
    // section table at 0x138, resource section at 0x200.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"PE offset past end", put32At(image, 0x3C, 0xFFFFFFF0)},
        {"section count huge", put32At(image, 0x44, 0xFFFF014c)},
        {"optional header size huge", put32At(image, 0x54, 0x0102FFFF)},
        {"resource RVA outside sections", put32At(image, 0x58 + 96 + 16, 0x7FFF0000)},
        {"type entry points far away", put32At(image, 0x200 + 0x14, 0xFFFFFFFF)},
        {"named entries count huge", put32At(image, 0x200 + 0x0C, 0x0000FFFF)},
        {"data entry offset far away", put32At(image, 0x200 + 0x30 + 0x14, 0x7FFFFFFF)},
        {"data RVA outside", put32At(image, 0x200 + 0x48, 0xFFFFFF00)},
        {"data size above cap", put32At(image, 0x200 + 0x4C, VersionInfo::kMaxResourceBytes + 1)},
        {"data size past section", put32At(image, 0x200 + 0x4C, 0x00100000)},
    };
    // Each patch writes 32 bits. At 0x44 the low half keeps machine 0x14c and the high half makes
    // the section count 0xFFFF. At 0x54 the optional header size becomes 0xFFFF and the
    // characteristics are kept. At 0x200 + 0x0C the named count becomes 0xFFFF and the ID count 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(VersionInfo::fromImage(c.bytes));
    }
}

TEST(VersionInfo, DamagedTreeNodesGiveNoValue)
{
    std::string block = pefixture::versionBlock(pefixture::typicalStrings());
    // A node length past its parent, and a key without its terminator.
    std::string longNode = block;
    // wLength becomes 0xFFFF, past the resource size that the data entry gives.
    longNode[0] = static_cast<char>(0xFF);
    longNode[1] = static_cast<char>(0xFF);
    EXPECT_FALSE(VersionInfo::fromImage(pefixture::peImage(longNode)));

    // Ten bytes: a node whose key runs to the end with no NUL. fromBlock still returns an object,
    // and that object finds nothing.
    const auto unterminated = VersionInfo::fromBlock(std::string("\x0a\0\0\0\0\0V\0S\0", 10));
    EXPECT_EQ(unterminated.queryString(""), std::nullopt);
    EXPECT_TRUE(unterminated.translations().empty());

    // A value length that claims more than the node holds is cut at the node.
    std::string greedy = block;
    const std::size_t at = greedy.find(std::string("C\0o\0m\0p\0a\0n\0y\0N\0a\0m\0e\0", 22));
    ASSERT_NE(at, std::string::npos);
    // The key follows wLength, wValueLength and wType, so at - 4 is the low byte of wValueLength.
    // Its high byte is zero for this short value, so the node now claims 255 UTF-16 units.
    greedy[at - 4] = static_cast<char>(0xFF); // wValueLength of CompanyName
    const auto info = VersionInfo::fromBlock(greedy);
    // The value must come out unchanged, with no bytes taken from the node after it.
    EXPECT_EQ(info.queryString("\\StringFileInfo\\040904e4\\CompanyName"), "  Northwind Tools");
}
