/*
 * Builds small Windows program images in memory, byte by byte, for the version reader's tests. The
 * put helpers write little-endian fields into strings that already have room for them, and utf16
 * turns test text into UTF-16LE. node assembles one version-tree node from a value and children
 * that are already serialized, so versionBlockTranslated builds the tree from the leaves up.
 * peImage then wraps a finished block in headers, a three-level resource directory and one
 * section, each at a fixed offset so tests can patch known bytes.
 */
#include "pefixture.h"

#include <cstdio>

namespace pefixture {
namespace {

// Stores the low 16 bits, low byte first; at + 1 must lie inside s, since operator[] does no
// bounds check.
void put16(std::string& s, std::size_t at, std::uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Writing the low half first gives little-endian order, so 0x12345678 becomes the bytes 78 56 34
// 12.
void put32(std::string& s, std::size_t at, std::uint32_t v)
{
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

// Fields in the version tree start on 4-byte boundaries counted from the start of s, so NULs are
// appended until the size is a multiple of 4.
void pad4(std::string& s)
{
    while (s.size() % 4 != 0)
        s.push_back('\0');
}

// UTF-8 to UTF-16LE bytes, NUL-terminated when asked (test data is valid UTF-8).
std::string utf16(const std::string& utf8, bool terminate = true)
{
    std::string out;
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    // Lead bytes from 0xF0, 0xE0 and 0xC0 start 4-, 3- and 2-byte sequences, and any other byte
    // stands alone. A sequence cut short by the end keeps only the bits it read, and i += n may
    // step past size, which still ends the loop.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xF0) {
            cp = c & 0x07u;
            n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0Fu;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1Fu;
            n = 2;
        }
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += n;
        // Code points above the basic plane become a surrogate pair: 0x1F600 minus 0x10000 is
        // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    if (terminate)
        unit(0);
    return out;
}

// One node: wLength, wValueLength, wType, key, padding, value, children.
std::string node(const std::string& key, const std::string& value, std::uint16_t valueLength, bool text,
                 const std::vector<std::string>& children)
{
    // Six placeholder bytes for wLength, wValueLength and wType, which are filled in once the
    // whole node is known.
    std::string s(6, '\0');
    s += utf16(key);
    pad4(s);
    s += value;
    // Each child starts aligned, but nothing is padded after the last child, so wLength excludes
    // the padding that a parent adds before its next child.
    for (const std::string& child : children) {
        pad4(s);
        s += child;
    }
    // wLength covers key, value and children, with only its low 16 bits kept. valueLength is
    // stored as given: in UTF-16 units for text, in bytes otherwise.
    put16(s, 0, static_cast<std::uint32_t>(s.size()));
    put16(s, 2, valueLength);
    put16(s, 4, text ? 1 : 0);
    return s;
}

} // namespace

std::string versionBlock(const StringPairs& strings, std::uint16_t language, std::uint16_t codePage,
                         bool withTranslation)
{
    return withTranslation ? versionBlockTranslated(strings, language, codePage, std::pair{language, codePage})
                           : versionBlockTranslated(strings, language, codePage, std::nullopt);
}

std::string versionBlockTranslated(const StringPairs& strings, std::uint16_t language, std::uint16_t codePage,
                                   std::optional<std::pair<std::uint16_t, std::uint16_t>> translation)
{
    std::vector<std::string> stringNodes;
    for (const auto& [key, value] : strings) {
        const std::string v = utf16(value);
        // The length is in UTF-16 units, including the terminator that utf16 appends, at two bytes
        // per unit.
        stringNodes.push_back(node(key, v, static_cast<std::uint16_t>(v.size() / 2), true, {}));
    }
    char tableName[9];
    // Eight lowercase hex digits plus the NUL fill the buffer, so 0x0409 and 0x04e4 give 040904e4.
    std::snprintf(tableName, sizeof tableName, "%04x%04x", language, codePage);
    const std::string table = node(tableName, {}, 0, true, stringNodes);
    std::vector<std::string> top{node("StringFileInfo", {}, 0, true, {table})};
    if (translation) {
        std::string pair(4, '\0');
        put16(pair, 0, translation->first);
        put16(pair, 2, translation->second);
        // A binary node with a 4-byte value: the language, then the code page.
        const std::string var = node("Translation", pair, 4, false, {});
        top.push_back(node("VarFileInfo", {}, 0, true, {var}));
    }
    // The fixed part is 52 bytes; only its first two 32-bit fields get values, and the rest stay
    // zero.
    std::string fixed(52, '\0');
    put32(fixed, 0, 0xFEEF04BD);
    put32(fixed, 4, 0x00010000);
    return node("VS_VERSION_INFO", fixed, 52, false, top);
}

std::string peImage(const std::string& block, bool wide)
{
    // The headers fill the first 0x200 bytes, and the resource section follows at that file
    // offset, mapped at RVA 0x1000.
    constexpr std::uint32_t kPeOffset = 0x40;
    constexpr std::uint32_t kRawPointer = 0x200;
    constexpr std::uint32_t kSectionRva = 0x1000;
    // 224 = 96 + 16 * 8 and 240 = 112 + 16 * 8: the fields before the data directories, then
    // sixteen 8-byte directory entries.
    const std::uint32_t optionalSize = wide ? 240 : 224;
    const std::uint32_t directories = wide ? 112 : 96;

    std::string img(kRawPointer, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    put32(img, 0x3C, kPeOffset);
    img.replace(kPeOffset, 4, std::string("PE\0\0", 4));
    const std::uint32_t coff = kPeOffset + 4;
    put16(img, coff, wide ? 0x8664 : 0x14c);
    put16(img, coff + 2, 1);
    put16(img, coff + 16, optionalSize);
    put16(img, coff + 18, 0x0102);
    const std::uint32_t opt = coff + 20;
    // The optional header magic tells PE32 from PE32+, which also moves where the data directories
    // begin.
    put16(img, opt, wide ? 0x20b : 0x10b);
    put32(img, opt + directories - 4, 16); // NumberOfRvaAndSizes

    // The resource tree: type 16 -> name 1 -> language 0x409 -> data entry.
    std::string rsrc(0x58, '\0');
    // Three directories of 0x18 bytes each sit at 0x00, 0x18 and 0x30, each a 16-byte header with
    // one ID entry at +0x10. A 16-byte data entry follows at 0x48. Entry offsets with the high bit
    // set point to a subdirectory and are relative to the section start.
    put16(rsrc, 0x0E, 1);
    put32(rsrc, 0x10, 16);
    put32(rsrc, 0x14, 0x80000018);
    put16(rsrc, 0x18 + 0x0E, 1);
    put32(rsrc, 0x18 + 0x10, 1);
    put32(rsrc, 0x18 + 0x14, 0x80000030);
    put16(rsrc, 0x30 + 0x0E, 1);
    put32(rsrc, 0x30 + 0x10, 0x409);
    put32(rsrc, 0x30 + 0x14, 0x48);
    // The data entry holds an RVA, not a section offset; the block follows the 0x58-byte tree, so
    // it lies at 0x1000 + 0x58.
    put32(rsrc, 0x48, kSectionRva + 0x58);
    put32(rsrc, 0x48 + 4, static_cast<std::uint32_t>(block.size()));
    rsrc += block;
    pad4(rsrc);
    const auto rsrcSize = static_cast<std::uint32_t>(rsrc.size());

    // The resource directory is the third data directory, 16 bytes past the first.
    put32(img, opt + directories + 16, kSectionRva);
    put32(img, opt + directories + 20, rsrcSize);
    // The one section header follows the optional header, at 0x138 for PE32. Its name comes first,
    // then virtual size at +8, RVA at +12, raw size at +16 and file offset at +20.
    const std::uint32_t section = opt + optionalSize;
    img.replace(section, 5, ".rsrc");
    put32(img, section + 8, rsrcSize);
    put32(img, section + 12, kSectionRva);
    put32(img, section + 16, rsrcSize);
    put32(img, section + 20, kRawPointer);
    return img + rsrc;
}

StringPairs typicalStrings()
{
    // The values include leading spaces, a two-byte UTF-8 character and a four-byte sequence that
    // utf16 turns into a surrogate pair.
    return {{"CompanyName", "  Northwind Tools"},
            {"FileDescription", "Sample program"},
            {"FileVersion", "2.7.0.1"},
            {"InternalName", "sample"},
            {"LegalCopyright", "Copyright \xC2\xA9 1997"},
            {"OriginalFilename", "SAMPLE.EXE"},
            {"ProductName", "Sample \xF0\x9F\x93\x80 Suite"},
            {"ProductVersion", "2.7"}};
}

} // namespace pefixture
