#pragma once
// Reader and writer of sectioned key=value settings files ("profile files"):
//
//   [Section]
//   Key=Value
//
// Section and key names compare without regard to (ASCII) case; blanks around
// names and values are ignored; a value is read as at most 1,023 bytes. A
// missing or unreadable file reads as empty. Writing creates the folder, the
// file, the section and the key as needed and leaves every other byte of the
// file as it was (line ends included). There is no in-memory copy: every call
// reads the file afresh, and every write replaces it at once (a new file
// renamed over the old), so a failed write leaves the file as it was.
//
// When a section appears twice, only the first one counts, for reading and
// for writing alike; the same holds for a key within its section.
//
// Several processes may use one file at once: a read holds a shared lock and
// a write an exclusive one, on a lock file beside the settings file, so no
// reader sees a file between two writes of one change and no change is lost.
// A change made of a read and a write (adding to a counter) holds a
// ProfileLock across both.
//
// A settings file that is a symbolic link is written where it leads only
// when it leads to a file inside the settings file's own folder, and the
// link and that file belong to the user running the program. A link leading
// out of the folder is refused whoever owns it (root's own included): root
// must not be led into rewriting a file of its own by a link planted in a
// folder someone else can write.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A write that the system refused. The message is "Unable to write to <path>".
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& path);
};

// A key or value that the file format cannot hold: a line break in either
// (it would start a new key or section), or a key that is empty, holds "="
// or begins with "[" (it would read back as something else). Nothing is
// written. (A section name with a line break is stored with "?" in its
// place, and found again under the name given.)
class ProfileValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The lock of a settings file for the life of the object: an flock on
// ".<name>.lock" in the file's folder, exclusive unless asked otherwise.
// Reads and writes of the file that the same thread makes meanwhile run
// under it (they do not lock again).
class ProfileLock {
public:
    enum class Kind { Shared, Exclusive };
    explicit ProfileLock(const std::string& path, Kind kind = Kind::Exclusive);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    std::string path_;
    int fd_ = -1;
    bool outer_ = false;
};

class ProfileFile {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::size_t maxValueLength = 1023;

    explicit ProfileFile(std::string path);
    const std::string& path() const { return path_; }

    // The value stored under the key, or nullopt when the file, section or
    // key is absent.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A signed 32-bit integer: decimal with an optional leading minus, or
    // hexadecimal after "0x"/"0X" (at most eight digits, taken as the bit
    // pattern, so 0xFFFFFFFF is -1). Anything else, a value out of range
    // included, gives the default: a large value never wraps.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // The same rules over 64 bits, for sizes and totals.
    std::int64_t readInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
    // Every key of the section with its value, in file order, the first of
    // each key only.
    Entries readSection(std::string_view section) const;

    // Each throws ProfileValueError or ProfileWriteError.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
    // Several keys of one section in a single replacement of the file: all of
    // them land, or none does.
    void writeStrings(std::string_view section, const Entries& entries);

    // The integer rules of readInteger / readInt64 on a text of its own.
    static std::optional<std::int32_t> toInteger(std::string_view text);
    static std::optional<std::int64_t> toInt64(std::string_view text);

private:
    std::string path_;
};
