#pragma once
// The version resource of a Windows program file (PE: .exe, .dll, ...) found
// on the disk, read by our own parser. Program files are outside input: every
// offset and length is checked against the file, loops are bounded and the
// resource is capped in size, so a truncated or hostile file simply has no
// version information.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of "\VarFileInfo\Translation".
struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

class VersionInfo {
public:
    // The largest version resource we accept; real ones are a few KiB.
    static constexpr std::uint32_t kMaxResourceBytes = 1 << 20;

    // The version resource of the file at path; nullopt when it is not a PE
    // file, has none, or cannot be read.
    static std::optional<VersionInfo> fromFile(const std::string& path);
    // The same for a whole file image held in memory.
    static std::optional<VersionInfo> fromImage(std::string_view image);
    // A raw VS_VERSIONINFO block (as found inside the resource).
    static VersionInfo fromBlock(std::string block);

    // The entries of "\VarFileInfo\Translation", in file order.
    std::vector<VersionTranslation> translations() const;
    // The names of the string tables under "\StringFileInfo" ("080904b0"),
    // in file order.
    std::vector<std::string> stringTables() const;
    // The text value at a query path such as
    // "\StringFileInfo\040904e4\CompanyName" (names compared without regard
    // to case), converted from UTF-16 to UTF-8; nullopt when absent.
    std::optional<std::string> queryString(std::string_view path) const;

    const std::string& block() const { return block_; }

private:
    explicit VersionInfo(std::string block) : block_(std::move(block)) {}
    std::string block_;
};
