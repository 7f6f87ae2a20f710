#include "profilefile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// An open file descriptor, closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting whether the kernel accepted the last writes.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

char foldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

std::string_view trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A value as the reader hands it out: at most maxValueLength bytes, cut
// before a UTF-8 sequence rather than through it.
std::string cutValue(std::string_view value)
{
    std::size_t n = ProfileFile::maxValueLength;
    if (value.size() <= n)
        return std::string(value);
    while (n > ProfileFile::maxValueLength - 3 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
        --n;
    if ((static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
        n = ProfileFile::maxValueLength;
    return std::string(value.substr(0, n));
}

// One line of the file: where its text lies, where the next line starts,
// and what it holds.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::size_t begin = 0, end = 0, next = 0;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key lines only, trimmed
};

std::vector<Line> splitLines(const std::string& content)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        Line line;
        line.begin = pos;
        const std::size_t nl = content.find('\n', pos);
        line.next = nl == std::string::npos ? content.size() : nl + 1;
        line.end = nl == std::string::npos ? content.size() : nl;
        if (line.end > line.begin && content[line.end - 1] == '\r')
            --line.end;
        const std::string_view text = trim(std::string_view(content).substr(line.begin, line.end - line.begin));
        const std::size_t close = text.rfind(']');
        const std::size_t equals = text.find('=');
        if (!text.empty() && text.front() == '[' && close != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = trim(text.substr(1, close - 1));
        } else if (equals != std::string_view::npos) {
            line.kind = Line::Key;
            line.name = trim(text.substr(0, equals));
            line.value = trim(text.substr(equals + 1));
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// The lines of the first section of that name: [header, end).
struct SectionSpan {
    std::size_t header = 0, end = 0;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section || !sameText(lines[i].name, section))
            continue;
        SectionSpan span{i, i + 1};
        while (span.end < lines.size() && lines[span.end].kind != Line::Section)
            ++span.end;
        return span;
    }
    return std::nullopt;
}

const Line* findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == Line::Key && sameText(lines[i].name, key))
            return &lines[i];
    return nullptr;
}

enum class ReadResult { Ok, Absent, Failed };

// The whole file. A file that is not a regular file (a folder, a FIFO that
// would block, a device) cannot be read as settings.
ReadResult readContent(const std::string& path, std::string& content, struct stat& st)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? ReadResult::Absent : ReadResult::Failed;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ReadResult::Failed;
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::Failed;
        if (n == 0)
            return ReadResult::Ok;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string readForLookup(const std::string& path)
{
    std::string content;
    struct stat st {};
    return readContent(path, content, st) == ReadResult::Ok ? content : std::string();
}

template <typename T> std::optional<T> parseInteger(std::string_view s)
{
    const char* const end = s.data() + s.size();
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::make_unsigned_t<T> bits{};
        const auto [p, ec] = std::from_chars(s.data() + 2, end, bits, 16);
        if (ec != std::errc() || p != end)
            return std::nullopt;
        return static_cast<T>(bits);
    }
    T value{};
    const auto [p, ec] = std::from_chars(s.data(), end, value, 10);
    if (ec != std::errc() || p != end)
        return std::nullopt;
    return value;
}

// The line end the file already uses, so that added lines match it.
std::string lineEndOf(const std::string& content)
{
    const std::size_t nl = content.find('\n');
    return (nl != std::string::npos && nl > 0 && content[nl - 1] == '\r') ? "\r\n" : "\n";
}

// Makes sure the last line of the file is ended before more is added.
void endLastLine(std::string& content, const std::string& eol)
{
    if (content.empty() || content.back() == '\n')
        return;
    content += content.back() == '\r' ? "\n" : eol;
}

std::string foldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = foldCase(c);
    return folded;
}

// Stores the keys of a batch in one pass over the file, however many there
// are: a key the section holds is replaced in place (in its first line of
// that name), the others go in the order given after the last line of the
// section that holds anything, so that the blank line before the next
// section stays where it is. A section that is missing is added at the end.
// A key given twice keeps its first place and its last value.
void setValues(std::string& content, std::string_view section, const ProfileFile::Entries& entries)
{
    if (entries.empty())
        return;
    const std::vector<Line> lines = splitLines(content);
    const std::string eol = lineEndOf(content);
    const std::optional<SectionSpan> span = findSection(lines, section);

    // Where each key of the section is: a line of the file, or a place among
    // the keys added.
    struct Place {
        bool added = false;
        std::size_t index = 0;
    };
    std::unordered_map<std::string, Place> places;
    if (span)
        for (std::size_t i = span->end; i-- > span->header + 1;)
            if (lines[i].kind == Line::Key)
                places[foldedName(lines[i].name)] = {false, i};
    std::unordered_map<std::size_t, std::string> replaced; // line index -> its new text
    std::vector<std::string> added;
    for (const auto& [key, value] : entries) {
        std::string entry = key;
        entry += '=';
        entry += value;
        const auto found = places.find(foldedName(key));
        if (found == places.end()) {
            // It reads back under its name without blanks around it.
            places.emplace(foldedName(trim(key)), Place{true, added.size()});
            added.push_back(std::move(entry));
        } else if (found->second.added) {
            added[found->second.index] = std::move(entry);
        } else {
            replaced[found->second.index] = std::move(entry);
        }
    }

    std::string block;
    for (const std::string& entry : added)
        block += entry + eol;
    if (!span) {
        endLastLine(content, eol);
        if (!content.empty())
            content += eol;
        content += "[" + std::string(section) + "]" + eol + block;
        return;
    }
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (!trim(std::string_view(content).substr(lines[i].begin, lines[i].end - lines[i].begin)).empty())
            last = i;

    std::string out;
    out.reserve(content.size() + block.size() + replaced.size() * 16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (const auto it = replaced.find(i); it != replaced.end()) {
            out += it->second;
            out.append(content, line.end, line.next - line.end);
        } else {
            out.append(content, line.begin, line.next - line.begin);
        }
        if (i == last && !block.empty()) {
            if (line.next == content.size())
                endLastLine(out, eol);
            out += block;
        }
    }
    content = std::move(out);
}

// A section name as the file holds it: a line break would end the header,
// so CR and LF are stored as "?" (a program folder may hold one, and its
// path names the section of its windows' places). Reading and writing both
// go through here, so the name finds its section again.
std::string sectionAsStored(std::string_view section)
{
    std::string name(section);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
    return name;
}

void checkNames(const ProfileFile::Entries& entries)
{
    constexpr std::string_view lineBreaks = "\r\n";
    for (const auto& [key, value] : entries) {
        const std::string_view name = trim(key);
        if (name.empty() || name.front() == '[' || key.find_first_of("\r\n=") != std::string::npos)
            throw ProfileValueError("Not a valid settings key: " + key);
        if (value.find_first_of(lineBreaks) != std::string::npos)
            throw ProfileValueError("A settings value cannot hold a line break (key " + key + ")");
    }
}

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Creates the folder and its missing parents, private to the user as the
// XDG rules ask for settings folders.
bool makeFolders(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (errno != ENOENT)
        return false;
    const std::size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(dir.substr(0, slash)))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file with the new content: a new file beside it, synced and
// renamed over it, so a reader never sees half a file and a failure leaves
// the old one whole. An existing file keeps its permissions and owner.
bool replaceFile(const std::string& target, const std::string& content, const struct stat* old)
{
    const std::string dir = folderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    if (!makeFolders(dir))
        return false;
    const std::string tempPrefix = dir + "/." + base + "." + std::to_string(::getpid()) + "-";
    std::string temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = tempPrefix;
        temp += std::to_string(attempt);
        temp += ".tmp";
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            return false;
    }
    if (raw < 0)
        return false;
    Fd fd(raw);
    bool ok = true;
    if (old) {
        ok = ::fchmod(fd.get(), old->st_mode & 07777) == 0;
        // Root writing a user's settings must not take the file away from them.
        if (ok && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
            ok = ::fchown(fd.get(), old->st_uid, old->st_gid) == 0;
    }
    ok = ok && writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::string resolved(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    std::free(real);
    return out;
}

// A settings file that is a link to another file is updated there, so that
// the link stays; but only where the link leads to a file inside the
// settings file's own folder, whoever made it and whoever runs the program:
// a link leading anywhere else may have been planted to have the program
// (root's, say) rewrite a file it never meant to touch. Within the folder
// only a link of the user's own to a file of the user's own is followed.
// Empty when the link may not be written through.
std::string writeTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    if (st.st_uid != ::geteuid())
        return {};
    std::string target = resolved(path);
    if (target.empty())
        return path; // leads nowhere: the link itself is replaced
    const std::string folder = resolved(folderOf(path));
    if (folder.empty() || target.size() <= folder.size() || target.compare(0, folder.size(), folder) != 0 ||
        (folder != "/" && target[folder.size()] != '/'))
        return {};
    struct stat targetSt {};
    if (::stat(target.c_str(), &targetSt) == 0 && targetSt.st_uid != ::geteuid())
        return {};
    return target;
}

std::string lockPath(const std::string& path)
{
    return folderOf(path) + "/." + path.substr(path.rfind('/') + 1) + ".lock";
}

// The files this thread holds locked, so that a lock taken inside another
// does not wait for itself.
std::map<std::string, int>& heldLocks()
{
    thread_local std::map<std::string, int> held;
    return held;
}

} // namespace

ProfileLock::ProfileLock(const std::string& path, Kind kind) : path_(path)
{
    int& depth = heldLocks()[path_];
    outer_ = depth++ == 0;
    if (!outer_)
        return;
    // A writer makes the folder; a reader of a folder that does not exist
    // has nothing to wait for.
    const std::string lock = lockPath(path_);
    if (kind == Kind::Exclusive)
        makeFolders(lock.substr(0, lock.rfind('/')));
    fd_ = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return;
    while (::flock(fd_, kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
}

ProfileLock::~ProfileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
    auto& held = heldLocks();
    if (const auto it = held.find(path_); it != held.end() && --it->second == 0)
        held.erase(it);
}

ProfileWriteError::ProfileWriteError(const std::string& path) : std::runtime_error("Unable to write to " + path)
{}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path))
{}

std::optional<std::string> ProfileFile::find(std::string_view section, std::string_view key) const
{
    const ProfileLock lock(path_, ProfileLock::Kind::Shared);
    const std::string content = readForLookup(path_);
    const std::vector<Line> lines = splitLines(content);
    const std::optional<SectionSpan> span = findSection(lines, sectionAsStored(section));
    if (!span)
        return std::nullopt;
    const Line* line = findKey(lines, *span, key);
    if (!line)
        return std::nullopt;
    return cutValue(line->value);
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = find(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int32_t ProfileFile::readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const std::optional<std::string> value = find(section, key);
    return value ? toInteger(*value).value_or(defaultValue) : defaultValue;
}

std::int64_t ProfileFile::readInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const
{
    const std::optional<std::string> value = find(section, key);
    return value ? toInt64(*value).value_or(defaultValue) : defaultValue;
}

ProfileFile::Entries ProfileFile::readSection(std::string_view section) const
{
    const ProfileLock lock(path_, ProfileLock::Kind::Shared);
    const std::string content = readForLookup(path_);
    const std::vector<Line> lines = splitLines(content);
    const std::optional<SectionSpan> span = findSection(lines, sectionAsStored(section));
    Entries entries;
    if (!span)
        return entries;
    std::unordered_set<std::string> seen;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        if (lines[i].kind != Line::Key)
            continue;
        if (seen.insert(foldedName(lines[i].name)).second)
            entries.emplace_back(std::string(lines[i].name), cutValue(lines[i].value));
    }
    return entries;
}

void ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    writeStrings(section, {{std::string(key), std::string(value)}});
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    writeString(section, key, std::to_string(value));
}

void ProfileFile::writeStrings(std::string_view section, const Entries& entries)
{
    checkNames(entries);
    const std::string stored = sectionAsStored(section);
    const ProfileLock lock(path_);
    const std::string target = writeTarget(path_);
    if (target.empty())
        throw ProfileWriteError(path_);
    std::string content;
    struct stat st {};
    const ReadResult read = readContent(target, content, st);
    // A file that exists but cannot be read must not be replaced by what
    // little we know of it.
    if (read == ReadResult::Failed)
        throw ProfileWriteError(path_);
    setValues(content, stored, entries);
    if (!replaceFile(target, content, read == ReadResult::Ok ? &st : nullptr))
        throw ProfileWriteError(path_);
}

std::optional<std::int32_t> ProfileFile::toInteger(std::string_view text)
{
    return parseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> ProfileFile::toInt64(std::string_view text)
{
    return parseInteger<std::int64_t>(text);
}
