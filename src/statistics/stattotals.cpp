/*
 * Fills the accumulators of a statistics run and sums runs together. For each selected file,
 * addSelectedFile bumps the attribute, hour, age-bucket and size-class slots and the cluster
 * waste. File types go first into a TypeTally and then, through the add overloads, into the sorted
 * TypeTable via insert. The table keeps keys_ parallel to lines_, index for index, so a packed key
 * found by a linear search names its line. TStatTotals::add merges another run slot by slot
 * through the addTo overloads.
 */
#include "stattotals.h"

#include "platform/asciicase.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper bounds of classes 1 to 11; class 12 is everything above.
constexpr std::array<FileSize, kSizeClasses - 1> kSizeBounds{16384,   32768,   65536,   131072,  262144,  524288,
                                                             1048576, 2097152, 4194304, 8388608, 16777216};

// Upper bounds in days of buckets 1 to 8; bucket 9 is everything above.
constexpr std::array<std::int64_t, kAgeBuckets - 2> kAgeBounds{7, 30, 60, 120, 365, 730, 1095, 1460};

// One file into a slot: the count goes up by one and the bytes by its size.
void addFile(CountBytes& slot, FileSize size)
{
    ++slot.count;
    slot.bytes += size;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0.
size_t sequenceLength(std::string_view text, size_t i)
{
    // A byte below 0x80 is a sequence of one. Any lead byte outside the three ranges below,
    // continuation bytes among them, gives 0.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    // A sequence cut off by the end of the text counts as invalid.
    if (i + length > text.size())
        return 0;
    // Each byte after the lead must have the form 10xxxxxx.
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// An extension of up to seven bytes in one number: its length in the top
// byte, then its bytes in upper case. Longer ones get kLongType, which no
// shorter one does.
constexpr size_t kPackedTypeBytes = 7;
constexpr std::uint64_t kLongType = ~std::uint64_t{0};

// ".doc" packs as 0x04, then '.', 'D', 'O', 'C', one byte each, so ".Doc" and ".DOC" get the same
// key. The leading length byte is at most 7, so no packed key can equal kLongType.
std::uint64_t packedType(std::string_view extension)
{
    if (extension.size() > kPackedTypeBytes)
        return kLongType;
    std::uint64_t key = extension.size();
    for (const char c : extension)
        key = key << 8 | static_cast<unsigned char>(upperAscii(c));
    return key;
}

} // namespace

// With onlyEnsure, the insert counts 0 files and 0 bytes: a missing line is made and an existing
// one stays as it was.
void TypeTable::insertType(std::string_view extension, FileSize size, bool onlyEnsure)
{
    if (onlyEnsure)
        insert(extension, 0, 0);
    else
        insert(extension, 1, size);
}

void TypeTable::add(const TypeTable& other)
{
    for (const TypeLine& line : other.lines_)
        insert(line.extension, line.count, line.bytes);
}

void TypeTable::add(const TypeTally& tally)
{
    for (const TypeTally::Tallied& t : tally.lines_)
        insert(t.line.extension, t.line.count, t.line.bytes);
}

// The search is linear, since a folder has few types. Every extension over seven bytes shares
// kLongType, so those keys are also compared as text, without case.
void TypeTally::add(std::string_view extension, FileSize size)
{
    const std::uint64_t key = packedType(extension);
    const auto known = std::find_if(lines_.begin(), lines_.end(), [&](const Tallied& t) {
        return t.key == key && (key != kLongType || equalWithoutCase(t.line.extension, extension));
    });
    if (known != lines_.end()) {
        ++known->line.count;
        known->line.bytes += size;
        return;
    }
    if (lines_.empty())
        lines_.reserve(16); // a folder's types mostly fit
    // The line keeps the extension's case as met; the table folds it to upper case only when the
    // tally is added.
    lines_.push_back({key, TypeLine{std::string(extension), 1, size}});
}

void TypeTable::insert(std::string_view extension, std::int64_t count, FileSize bytes)
{
    // Most files are of a type that has its line already.
    if (const std::uint64_t key = packedType(extension); key != kLongType) {
        // Any key found here belongs to a line that already passed the length check below.
        const auto known = std::find(keys_.begin(), keys_.end(), key);
        if (known != keys_.end()) {
            TypeLine& line = lines_[static_cast<size_t>(known - keys_.begin())];
            line.count += count;
            line.bytes += bytes;
            return;
        }
    }
    // ".html" has 5 characters and gets a line; ".jpeg2" has 6 and is dropped. A multi-byte
    // character counts once, so up to 5 characters can still exceed 7 bytes and reach the sorted
    // search below.
    if (characterCount(extension) > kMaxTypeExtension)
        return;
    // Every line's extension is in upper case already: the lookup folds only
    // the file's, and makes its text only for a new line.
    const auto at =
        std::lower_bound(lines_.begin(), lines_.end(), extension,
                         [](const TypeLine& line, std::string_view e) { return lessWithoutCase(line.extension, e); });
    if (at != lines_.end() && equalWithoutCase(at->extension, extension)) {
        at->count += count;
        at->bytes += bytes;
        return;
    }
    // The key goes in at the line's own index, keeping keys_ and lines_ parallel. packedType folds
    // case, so the unfolded extension gives the same key as the stored line.
    keys_.insert(keys_.begin() + (at - lines_.begin()), packedType(extension));
    lines_.insert(at, TypeLine{upperAscii(extension), count, bytes});
}

// The attribute bits are tested apart, so a file can count in several attribute slots or in none.
// Each hour indexes a 24-slot array, so it must lie between 0 and 23.
void TStatTotals::addSelectedFile(int attr, FileSize size, const LocalDayHour& accessTime,
                                  const LocalDayHour& creationTime, const LocalDayHour& writeTime, std::int64_t today,
                                  bool measureWaste)
{
    ++filesSelected;
    if (attr & faReadOnly)
        addFile(readOnly, size);
    if (attr & faHidden)
        addFile(hidden, size);
    if (attr & faSysFile)
        addFile(system, size);
    if (attr & faArchive)
        addFile(archive, size);
    if (creationTime.stamped)
        ++createHours[static_cast<size_t>(creationTime.hour)];
    if (writeTime.stamped)
        ++modifyHours[static_cast<size_t>(writeTime.hour)];
    // An unstamped time has age -1, which ageToIndex puts in bucket 0 ("Not recorded").
    addFile(access[static_cast<size_t>(ageToIndex(ageOfTime(accessTime, today)))], size);
    addFile(create[static_cast<size_t>(ageToIndex(ageOfTime(creationTime, today)))], size);
    addFile(modify[static_cast<size_t>(ageToIndex(ageOfTime(writeTime, today)))], size);
    addFile(sizes[static_cast<size_t>(sizeClassOf(size))], size);
    if (measureWaste)
        for (size_t i = 0; i < kClusterSizes; ++i) {
            // Example with the 4K cluster: a 10000-byte file leaves r = 1808 and wastes 4096 -
            // 1808 = 2288 bytes. A size that is an exact multiple of the cluster, 0 included,
            // wastes nothing.
            const FileSize r = size % kWasteClusters[i];
            if (r != 0)
                waste[i] += kWasteClusters[i] - r;
        }
}

namespace {

void addTo(CountBytes& to, const CountBytes& from)
{
    to.count += from.count;
    to.bytes += from.bytes;
}

void addTo(std::int64_t& to, std::int64_t from)
{
    to += from;
}

// Applies the element overload to each pair of slots, so one call covers both the CountBytes
// arrays and the plain counter arrays.
template <typename Slot, size_t N> void addTo(std::array<Slot, N>& to, const std::array<Slot, N>& from)
{
    for (size_t i = 0; i < N; ++i)
        addTo(to[i], from[i]);
}

} // namespace

void TStatTotals::add(const TStatTotals& other)
{
    filesProcessed += other.filesProcessed;
    filesSelected += other.filesSelected;
    addTo(sizes, other.sizes);
    addTo(access, other.access);
    addTo(create, other.create);
    addTo(modify, other.modify);
    addTo(modifyHours, other.modifyHours);
    addTo(createHours, other.createHours);
    addTo(hidden, other.hidden);
    addTo(readOnly, other.readOnly);
    addTo(system, other.system);
    addTo(archive, other.archive);
    addTo(waste, other.waste);
    // Merging goes through insert, so lines of the same extension in either case join into one.
    lbTypes.add(other.lbTypes);
}

FileSize TStatTotals::totalSelectedBytes() const
{
    FileSize s = 0;
    // sizeClassOf never returns 0, so index 0 stays empty, and classes 1 to 12 hold every selected
    // file once.
    for (int c = 1; c <= kSizeClasses; ++c)
        s += sizes[static_cast<size_t>(c)].bytes;
    return s;
}

int sizeClassOf(FileSize size)
{
    // lower_bound finds the first bound not below the size. 16384 gives index 0, which is class 1;
    // 16385 gives class 2; anything above 16777216 passes every bound and gives class 12.
    const auto at = std::lower_bound(kSizeBounds.begin(), kSizeBounds.end(), size);
    return static_cast<int>(at - kSizeBounds.begin()) + 1;
}

int ageToIndex(std::int64_t days)
{
    if (days < 0)
        return 0;
    // 7 days gives bucket 1, 8 gives bucket 2, and 1461 passes every bound and gives bucket 9.
    const auto at = std::lower_bound(kAgeBounds.begin(), kAgeBounds.end(), days);
    return static_cast<int>(at - kAgeBounds.begin()) + 1;
}

std::int64_t ageOfTime(const LocalDayHour& time, std::int64_t today)
{
    // The absolute value counts a time after today by its distance from today.
    return time.stamped ? std::abs(today - time.day) : -1;
}

std::string_view nameExtension(std::string_view name)
{
    // "a.tar.gz" gives ".gz", ".profile" gives ".profile", and "readme" gives an empty view.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

size_t characterCount(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t length = sequenceLength(text, i);
        // An invalid byte still advances by one, so the loop always ends and counts that byte as
        // one character.
        i += length == 0 ? 1 : length;
    }
    return count;
}

const std::string& sizeClassLabel(int sizeClass)
{
    static const std::array<std::string, kSizeClasses + 1> labels{
        "",           "0 - 16K",   "16K - 32K", "32K - 64K", "64K - 128K", "128K - 256K", "256K - 512K",
        "512K - 1MB", "1MB - 2MB", "2MB - 4MB", "4MB - 8MB", "8MB - 16MB", "Over 16MB"};
    // An out-of-range class falls to the nearest label; class 0 has the empty label.
    return labels[static_cast<size_t>(std::clamp(sizeClass, 0, kSizeClasses))];
}

const std::string& ageBucketLabel(int bucket)
{
    static const std::array<std::string, kAgeBuckets> labels{
        "Not recorded",   "<= 7 days",   "8 - 30 days", "31 - 60 days", "61 - 120 days",
        "121 - 365 days", "1 - 2 years", "2 - 3 years", "3 - 4 years",  "Over 4 years"};
    return labels[static_cast<size_t>(std::clamp(bucket, 0, kAgeBuckets - 1))];
}
