/*
 * Finds the version resource of a PE program file, read from a file descriptor or from an image in
 * memory, and answers path queries into the VS_VERSIONINFO tree it holds. Both sources sit behind
 * ImageReader, whose read refuses any range outside the image, so findVersionResource can follow
 * the DOS header, the PE header, the section table and three levels of resource directory while
 * taking each offset straight from the file. versionBlock keeps the bytes only when their root
 * node parses with the key VS_VERSION_INFO. Each later query walks those bytes again with
 * parseNode, findChild and findPath, converting UTF-16 keys and values as it goes.
 */
#include "versioninfo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The resource type id of RT_VERSION, matched at the first level of the resource directory.
constexpr std::uint16_t kRtVersion = 16;
// In a directory entry's target, this bit marks a subdirectory; with it cleared, the rest is an
// offset from the start of the resource root.
constexpr std::uint32_t kHighBit = 0x80000000u;
// The section table read is therefore at most 1536 * 40 = 61440 bytes.
constexpr std::uint32_t kMaxSections = 96 * 16; // far above any real file, still a small table

// Random access to the bytes of a file image, each read checked against its
// size.
class ImageReader {
public:
    // Subclasses supply only size and read; the typed readers on top are little-endian, as every
    // PE field is.
    virtual ~ImageReader() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly len bytes at offset; false when they are not all there.
    virtual bool read(std::uint64_t offset, void* out, std::size_t len) const = 0;

    bool readString(std::uint64_t offset, std::size_t len, std::string& out) const
    {
        // Written as len > size - offset rather than offset + len > size so the sum cannot wrap,
        // and offset is tested first so the subtraction cannot underflow; a len of 0xFFFFFFFF on a
        // 4 KiB file fails with nothing resized.
        if (offset > size() || len > size() - offset)
            return false; // checked before allocating
        out.resize(len);
        return read(offset, out.data(), len);
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const
    {
        unsigned char b[2];
        if (!read(offset, b, 2))
            return std::nullopt;
        // Low byte first: bytes 0x34 0x12 give 0x1234.
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const
    {
        unsigned char b[4];
        if (!read(offset, b, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
};

// Holds only a view, so the bytes it reads must outlive it; fromImage uses it over the caller's
// image, and the tree parsers use it over short local strings.
class MemoryReader final : public ImageReader {
public:
    explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, void* out, std::size_t len) const override
    {
        if (offset > bytes_.size() || len > bytes_.size() - offset)
            return false;
        std::memcpy(out, bytes_.data() + offset, len);
        return true;
    }

private:
    std::string_view bytes_;
};

// Closes a file descriptor when it goes out of scope.
struct ScopedFd {
    // Owns fd and closes it in the destructor; copying is deleted so the descriptor is closed
    // once.
    explicit ScopedFd(int f) : fd(f) {}
    ~ScopedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int fd;
};

// Reads with pread at explicit offsets, so the descriptor's file position is never used; size is
// fixed when the reader is built and bounds every read even if the file grows later.
class FileReader final : public ImageReader {
public:
    FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, void* out, std::size_t len) const override
    {
        if (offset > size_ || len > size_ - offset)
            return false;
        auto* p = static_cast<char*>(out);
        // pread may return fewer bytes than asked, so the loop continues until len bytes have
        // arrived.
        while (len > 0) {
            const ssize_t got = ::pread(fd_, p, len, static_cast<off_t>(offset));
            // A read interrupted by a signal is retried rather than taken as a failure.
            if (got < 0 && errno == EINTR)
                continue;
            // A return of 0 means end of file came before size_, so the bytes promised by the size
            // are not there.
            if (got <= 0)
                return false; // the file shrank or failed under us
            p += got;
            len -= static_cast<std::size_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// Only the three section-header fields needed to map an RVA: VirtualAddress, SizeOfRawData and
// PointerToRawData.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawPointer = 0;
};

// Where the bytes of a relative virtual address lie in the file, and how many
// of them the section holds from there.
struct FileSpan {
    // offset is a file offset; available counts the bytes from there to the end of the section's
    // raw data, which a resource must fit in.
    std::uint64_t offset = 0;
    std::uint64_t available = 0;
};

std::optional<FileSpan> rvaToFile(const std::vector<Section>& sections, std::uint32_t rva)
{
    // The first section covering rva wins. The test rva - virtualAddress < rawSize cannot wrap.
    // Example: a section at virtual 0x3000 with 0x800 raw bytes at file 0x1200 maps rva 0x3100 to
    // offset 0x1300 with 0x700 available. Raw size, not virtual size, bounds the match, so
    // addresses whose bytes exist only in memory give nullopt.
    for (const Section& s : sections)
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize) {
            const std::uint32_t into = rva - s.virtualAddress;
            return FileSpan{std::uint64_t{s.rawPointer} + into, std::uint64_t{s.rawSize} - into};
        }
    return std::nullopt;
}

// name is the entry's id, or a name reference when its high bit is set; target is an offset from
// the resource root, high bit set for a subdirectory.
struct DirEntryRaw {
    std::uint32_t name = 0;
    std::uint32_t target = 0;
};

// The entries of one resource directory at offset (relative to base).
std::optional<std::vector<DirEntryRaw>> readDirectory(const ImageReader& r, std::uint64_t base, std::uint32_t offset)
{
    // at is not range-checked separately: u16 fails when it lies outside the image. The directory
    // header is 16 bytes, with the named and id entry counts at 12 and 14, and 8-byte entries
    // follow it.
    const std::uint64_t at = base + offset;
    const auto named = r.u16(at + 12);
    const auto ids = r.u16(at + 14);
    if (!named || !ids)
        return std::nullopt;
    // At most 65535 + 65535 entries, so count * 8 is at most 1048560 bytes, and readString checks
    // that it fits the image before allocating.
    const std::size_t count = std::size_t{*named} + *ids;
    std::string raw;
    if (!r.readString(at + 16, count * 8, raw))
        return std::nullopt;
    std::vector<DirEntryRaw> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each slice lies within raw, which readString filled with exactly count * 8 bytes, so
        // both u32 reads succeed and dereferencing them is sound.
        MemoryReader m(std::string_view(raw).substr(i * 8, 8));
        entries[i] = {*m.u32(0), *m.u32(4)};
    }
    return entries;
}

std::optional<std::vector<Section>> readSections(const ImageReader& r, std::uint64_t at, std::uint16_t count)
{
    // A count past kMaxSections is refused before anything is allocated.
    if (count > kMaxSections)
        return std::nullopt;
    std::string raw;
    if (!r.readString(at, std::size_t{count} * 40, raw))
        return std::nullopt;
    MemoryReader m(raw);
    std::vector<Section> sections(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each section header is 40 bytes; the three fields wanted sit at 12, 16 and 20.
        const std::uint64_t s = i * 40;
        sections[i] = {*m.u32(s + 12), *m.u32(s + 16), *m.u32(s + 20)};
    }
    return sections;
}

// DOS header -> PE header -> section table -> resource directory -> the
// first RT_VERSION resource of the first name and language.
std::optional<std::string> findVersionResource(const ImageReader& r)
{
    // Three fixed levels are read and no level follows a pointer back to an earlier one, so a
    // directory that points at itself cannot make the walk loop.
    std::string mz;
    if (!r.readString(0, 2, mz) || mz != "MZ")
        return std::nullopt;
    // The DOS header's field at 0x3C gives the PE header's offset; the signature read below checks
    // that it lies inside the image.
    const auto peOffset = r.u32(0x3C);
    if (!peOffset)
        return std::nullopt;
    std::string sig;
    if (!r.readString(*peOffset, 4, sig) || sig != std::string("PE\0\0", 4))
        return std::nullopt;
    // The COFF header follows the 4-byte signature: NumberOfSections at +2, SizeOfOptionalHeader
    // at +16, and the optional header begins 20 bytes in.
    const std::uint64_t coff = std::uint64_t{*peOffset} + 4;
    const auto sectionCount = r.u16(coff + 2);
    const auto optionalSize = r.u16(coff + 16);
    const std::uint64_t opt = coff + 20;
    const auto magic = r.u16(opt);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;

    std::uint64_t countField = 0;
    std::uint64_t directories = 0;
    // 0x10b is PE32 and 0x20b is PE32+; the wider fields of PE32+ move NumberOfRvaAndSizes and the
    // data directories 16 bytes further in.
    if (*magic == 0x10b) {
        countField = 92;
        directories = 96;
    } else if (*magic == 0x20b) {
        countField = 108;
        directories = 112;
    } else {
        return std::nullopt;
    }
    const auto rvaCount = r.u32(opt + countField);
    constexpr std::uint64_t kResourceSlot = 2;
    // Data directory entries are 8 bytes (RVA, size), and the resource table is entry 2, so the
    // optional header must reach directories + 24 bytes (120 for PE32) and the image must declare
    // at least 3 entries.
    const std::uint64_t slotEnd = directories + (kResourceSlot + 1) * 8;
    if (!rvaCount || *rvaCount <= kResourceSlot || slotEnd > *optionalSize)
        return std::nullopt;
    const auto resourceRva = r.u32(opt + directories + kResourceSlot * 8);
    // An RVA of 0 means the image has no resources.
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;

    // The section table starts right after the optional header, at whatever size it declares.
    const auto sections = readSections(r, opt + *optionalSize, *sectionCount);
    if (!sections)
        return std::nullopt;
    const auto root = rvaToFile(*sections, *resourceRva);
    if (!root)
        return std::nullopt;
    // Every directory offset and data-entry offset in the resource tree is relative to this file
    // offset of the resource root.
    const std::uint64_t base = root->offset;

    // Level 1: the type RT_VERSION, by number.
    const auto types = readDirectory(r, base, 0);
    if (!types)
        return std::nullopt;
    // Requiring name == 16 also requires the name's high bit to be clear, so only the numeric type
    // entry matches, and it must point to a subdirectory.
    const auto type = std::find_if(types->begin(), types->end(), [](const DirEntryRaw& e) {
        return e.name == kRtVersion && (e.target & kHighBit) != 0;
    });
    if (type == types->end())
        return std::nullopt;
    // Level 2: the first resource of that type; level 3: its first language.
    const auto names = readDirectory(r, base, type->target & ~kHighBit);
    if (!names)
        return std::nullopt;
    // The first subdirectory entry is taken, whether named or numbered.
    const auto name =
        std::find_if(names->begin(), names->end(), [](const DirEntryRaw& e) { return (e.target & kHighBit) != 0; });
    if (name == names->end())
        return std::nullopt;
    const auto languages = readDirectory(r, base, name->target & ~kHighBit);
    if (!languages)
        return std::nullopt;
    // A language entry with its high bit clear points at a data entry, whose first two fields are
    // the data's RVA and size.
    const auto language = std::find_if(languages->begin(), languages->end(),
                                       [](const DirEntryRaw& e) { return (e.target & kHighBit) == 0; });
    if (language == languages->end())
        return std::nullopt;

    const auto dataRva = r.u32(base + language->target);
    const auto dataSize = r.u32(base + language->target + 4);
    // An empty resource, or one past kMaxResourceBytes, is refused here, before any allocation for
    // it.
    if (!dataRva || !dataSize || *dataSize == 0 || *dataSize > VersionInfo::kMaxResourceBytes)
        return std::nullopt;
    const auto data = rvaToFile(*sections, *dataRva);
    // The data must lie wholly within one section's raw bytes, or it is refused.
    if (!data || data->available < *dataSize)
        return std::nullopt;
    std::string block;
    if (!r.readString(data->offset, *dataSize, block))
        return std::nullopt;
    return block;
}

// One node of the VS_VERSIONINFO tree: wLength, wValueLength, wType, the
// key, padding, the value, padding, the children. Offsets are into the block.
struct Node {
    // end is start plus wLength and is exclusive; the value and children offsets are never past
    // end.
    std::size_t end = 0;
    std::u16string key;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
    std::size_t childrenStart = 0;
};

std::size_t align4(std::size_t v)
{
    // Rounds up to a multiple of 4: 13 gives 16 and 16 stays 16.
    return (v + 3) & ~std::size_t{3};
}

std::uint16_t word(std::string_view b, std::size_t at)
{
    // The caller ensures at + 1 lies inside b; no check is made here.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::optional<Node> parseNode(std::string_view b, std::size_t start, std::size_t limit)
{
    // limit is normally the parent's end; checking it against b first keeps every word read below
    // inside b.
    if (limit > b.size() || start > limit || limit - start < 6)
        return std::nullopt;
    const std::size_t length = word(b, start);
    // wLength covers the whole node, children included: under 6 cannot hold the three header
    // words, and past limit would overrun the parent.
    if (length < 6 || length > limit - start)
        return std::nullopt;
    Node n;
    n.end = start + length;
    const std::size_t valueLength = word(b, start + 2);
    // For a text node wValueLength counts UTF-16 units, not bytes: 5 units means 10 bytes.
    const bool text = word(b, start + 4) == 1;
    std::size_t p = start + 6;
    for (;; p += 2) {
        // The key's terminator must lie inside the node, so the scan stops at n.end.
        if (p + 2 > n.end)
            return std::nullopt; // the key has no terminator inside the node
        const std::uint16_t c = word(b, p);
        if (c == 0)
            break;
        n.key.push_back(static_cast<char16_t>(c));
    }
    // The value begins after the key's NUL, padded to 4 bytes. A key "Translation" at 0 has its
    // NUL at 6 + 22 = 28, and align4(30) puts the value at 32. All three offsets are clamped to
    // end, so an oversized wValueLength gives a shortened or empty value, not a failure.
    n.valueStart = std::min(align4(p + 2), n.end);
    const std::size_t valueBytes = text ? valueLength * 2 : valueLength;
    n.valueEnd = std::min(n.valueStart + valueBytes, n.end);
    n.childrenStart = std::min(align4(n.valueStart + valueBytes), n.end);
    return n;
}

char16_t foldAscii(char16_t c)
{
    // Only A-Z are folded, so matching ignores case for ASCII letters alone.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool sameKey(std::u16string_view a, std::string_view b)
{
    // Each byte of b counts as one code unit, so sizes compare directly.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(static_cast<char16_t>(static_cast<unsigned char>(b[i]))))
            return false;
    return true;
}

// The child of parent whose key is name.
std::optional<Node> findChild(std::string_view b, const Node& parent, std::string_view name)
{
    // Children start at childrenStart, and each later one at the 4-aligned offset after its
    // predecessor's end.
    std::size_t pos = parent.childrenStart;
    // Each step moves forward by at least six bytes, so this ends.
    while (pos < parent.end) {
        auto child = parseNode(b, pos, parent.end);
        // A child that does not parse ends the search with no match, even when a later child would
        // have matched.
        if (!child)
            return std::nullopt;
        if (sameKey(child->key, name))
            return child;
        pos = align4(child->end);
    }
    return std::nullopt;
}

std::optional<Node> findPath(std::string_view b, std::string_view path)
{
    // A path with no non-empty parts returns this root, which is how versionBlock checks the whole
    // block.
    auto node = parseNode(b, 0, b.size());
    if (!node || !sameKey(node->key, "VS_VERSION_INFO"))
        return std::nullopt;
    std::size_t i = 0;
    while (i < path.size()) {
        // Parts are split on backslashes; a missing backslash yields npos, which min turns into
        // the end of the path. Empty parts from a leading, doubled or trailing backslash are
        // skipped, so "\VarFileInfo\Translation" gives the parts VarFileInfo and Translation.
        const std::size_t next = std::min(path.find('\\', i), path.size());
        const std::string_view part = path.substr(i, next - i);
        i = next + 1;
        if (part.empty())
            continue;
        node = findChild(b, *node, part);
        if (!node)
            return std::nullopt;
    }
    return node;
}

void appendUtf8(std::string& out, char32_t c)
{
    // One code point becomes 1 to 4 bytes by its range: U+00E9 becomes 0xC3 0xA9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16LE up to the first NUL, as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view b, std::size_t start, std::size_t end)
{
    // Conversion stops at end or at the first NUL unit, whichever comes first.
    std::string out;
    for (std::size_t p = start; p + 2 <= end; p += 2) {
        const char32_t c = word(b, p);
        if (c == 0)
            break;
        // A high surrogate in the last unit has no room for a low one and falls through to U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && p + 4 <= end) {
            const char32_t low = word(b, p + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                p += 2;
                continue;
            }
        }
        appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
    }
    return out;
}

// The version resource of an image, when it is a well-formed VS_VERSIONINFO.
std::optional<std::string> versionBlock(const ImageReader& r)
{
    // Only the root node is checked here; damage deeper in the tree shows later as empty or
    // nullopt answers from the queries.
    auto block = findVersionResource(r);
    if (!block || !findPath(*block, ""))
        return std::nullopt;
    return block;
}

} // namespace

std::optional<VersionInfo> VersionInfo::fromFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO or device named like a program must not hang us.
    const ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // A directory, FIFO or device is opened without blocking and then refused here because it is
    // not a regular file.
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The reader borrows fd, which stays open until this function returns.
    const FileReader reader(fd.fd, static_cast<std::uint64_t>(st.st_size));
    auto block = versionBlock(reader);
    if (!block)
        return std::nullopt;
    return VersionInfo(std::move(*block));
}

std::optional<VersionInfo> VersionInfo::fromImage(std::string_view image)
{
    // The image is only viewed while it is searched; the result owns a copy of the resource bytes,
    // so the image need not outlive it.
    const MemoryReader reader(image);
    auto block = versionBlock(reader);
    if (!block)
        return std::nullopt;
    return VersionInfo(std::move(*block));
}

VersionInfo VersionInfo::fromBlock(std::string block)
{
    // No checks are made: for a block whose root does not parse, every query returns empty or
    // nullopt.
    return VersionInfo(std::move(block));
}

std::vector<VersionTranslation> VersionInfo::translations() const
{
    std::vector<VersionTranslation> out;
    const auto node = findPath(block_, "\\VarFileInfo\\Translation");
    if (!node)
        return out;
    // Each entry is two little-endian words, language then code page; a trailing 1 to 3 bytes are
    // ignored, and wType is not consulted.
    for (std::size_t p = node->valueStart; p + 4 <= node->valueEnd; p += 4)
        out.push_back({word(block_, p), word(block_, p + 2)});
    return out;
}

std::vector<std::string> VersionInfo::stringTables() const
{
    std::vector<std::string> out;
    const auto parent = findPath(block_, "\\StringFileInfo");
    if (!parent)
        return out;
    // The children are walked directly rather than through findChild, so every key is collected; a
    // child that does not parse ends the list, keeping the names before it.
    std::size_t pos = parent->childrenStart;
    while (pos < parent->end) {
        const auto child = parseNode(block_, pos, parent->end);
        if (!child)
            break;
        std::string name;
        for (const char16_t c : child->key)
            name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        out.push_back(std::move(name));
        pos = align4(child->end);
    }
    return out;
}

std::optional<std::string> VersionInfo::queryString(std::string_view path) const
{
    const auto node = findPath(block_, path);
    if (!node)
        return std::nullopt;
    // A node with no value, or with a NUL first, gives an empty string rather than nullopt.
    return utf16ToUtf8(block_, node->valueStart, node->valueEnd);
}
