#pragma once
// The accumulators of a statistics run: counts and bytes by file type, size
// class, age of each of the three file times, attribute and hour of day, and
// the space the selected files would leave empty in their last cluster on
// disks of five cluster sizes. Every figure is 64-bit: files of 2 GiB and
// more are everyday sizes, and totals pass 4 GiB quickly.

#include "localdays.h"

#include "platform/fsentry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSizeClasses = 12; // classes 1 to 12
inline constexpr int kAgeBuckets = 10;  // buckets 0 to 9
inline constexpr int kHours = 24;
inline constexpr int kClusterSizes = 5;
inline constexpr std::array<std::int64_t, kClusterSizes> kWasteClusters{4096, 8192, 16384, 32768, 65536};
// An extension longer than this (dot included, in characters) gets no type line.
inline constexpr size_t kMaxTypeExtension = 5;

// One line of the type table: an upper-case extension with its dot (empty
// for names without one), the selected files of that type and their bytes.
struct TypeLine {
    std::string extension;
    std::int64_t count = 0;
    FileSize bytes = 0;
};

class TypeTally;

// The type table, kept in ascending order of the extension compared without
// regard to case. Lookups and insertions use that one comparison, so no
// extension ever has two lines.
class TypeTable {
public:
    // Adds one file of the extension, or with onlyEnsure only makes sure the
    // type has a line. Extensions longer than kMaxTypeExtension are ignored.
    void insertType(std::string_view extension, FileSize size, bool onlyEnsure);
    // Adds every line of another table, or of a tally, to this one.
    void add(const TypeTable& other);
    void add(const TypeTally& tally);
    const std::vector<TypeLine>& lines() const { return lines_; }
    void clear()
    {
        lines_.clear();
        keys_.clear();
    }

private:
    // Adds count files of bytes to the extension's line, made when missing.
    void insert(std::string_view extension, std::int64_t count, FileSize bytes);

    std::vector<TypeLine> lines_;
    // Each line's extension packed in one number (see packedType), so that
    // the lookup of a file's extension compares numbers.
    std::vector<std::uint64_t> keys_;
};

// The types of a few files (a folder's), kept in the order met: a line made
// in the sorted table costs more than the folder's files of that type, so a
// folder's types are tallied apart and added to the table in one go.
class TypeTally {
public:
    // Adds one file of the extension.
    void add(std::string_view extension, FileSize size);

private:
    friend class TypeTable;
    struct Tallied {
        std::uint64_t key; // the extension packed, as the table keys its lines
        TypeLine line;     // the extension as first met
    };
    std::vector<Tallied> lines_;
};

// Counts and byte totals of one table.
struct CountBytes {
    std::int64_t count = 0;
    FileSize bytes = 0;
};

struct TStatTotals {
    std::int64_t filesProcessed = 0;                  // every file met, selected or not
    std::int64_t filesSelected = 0;                   // files that passed the type selection
    std::array<CountBytes, kSizeClasses + 1> sizes{}; // index 1 to 12
    std::array<CountBytes, kAgeBuckets> access{};     // by age bucket
    std::array<CountBytes, kAgeBuckets> create{};
    std::array<CountBytes, kAgeBuckets> modify{};
    std::array<std::int64_t, kHours> modifyHours{};
    std::array<std::int64_t, kHours> createHours{};
    CountBytes hidden, readOnly, system, archive;
    std::array<FileSize, kClusterSizes> waste{}; // 4K, 8K, 16K, 32K, 64K
    TypeTable lbTypes;

    // Empties the type table and zeroes every count and total.
    void clearVariables() { *this = TStatTotals{}; }

    // The per-file steps of a selected file but its type (which a run
    // tallies by folder, see TypeTally): attributes, hour slots, ages, size
    // class and, when measureWaste, the cluster waste. today is the
    // whole-day number of the present local date.
    void addSelectedFile(int attr, FileSize size, const LocalDayHour& access, const LocalDayHour& creation,
                         const LocalDayHour& write, std::int64_t today, bool measureWaste);

    // Adds another run's figures (a folder's, summed apart) to these.
    void add(const TStatTotals& other);

    // S: the total size of the selected files.
    FileSize totalSelectedBytes() const;
};

// Size class (1 to 12) of a file size; each bound belongs to the lower class.
int sizeClassOf(FileSize size);
// Age bucket (0 to 9) of an age in days; a negative age (not recorded) is 0.
int ageToIndex(std::int64_t days);
// Age in whole days of a file time against today's day number: -1 for a
// time without a stamp, else the absolute difference of the day numbers.
std::int64_t ageOfTime(const LocalDayHour& time, std::int64_t today);
// The extension of a file name: from its last "." to the end, as named
// (empty when there is no dot).
std::string_view nameExtension(std::string_view name);
// Characters of a text: a UTF-8 sequence is one, a byte that is not valid UTF-8 is one.
size_t characterCount(std::string_view text);

// Labels of the size classes (index 1 to 12) and the age buckets (0 to 9).
const std::string& sizeClassLabel(int sizeClass);
const std::string& ageBucketLabel(int bucket);
