#pragma once
// What the nine result pages of the statistics window show, as text: the
// rows of their grids and the texts of their labels, made here once so that
// the window and kelvane-cli cannot drift apart. Also the figures derived
// from the totals (shares, the space actually used) and the texts of the
// charts' marks, which follow the user's regional settings.

#include "stattotals.h"
#include "typeselection.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class StatCollector;

// The result pages in the notebook's order.
enum class StatPage { Types, Sizes, Overhang, Access, Created, Modified, Combined, Attribute, Time };
inline constexpr std::array<StatPage, 9> kStatPages{StatPage::Types,    StatPage::Sizes,     StatPage::Overhang,
                                                    StatPage::Access,   StatPage::Created,   StatPage::Modified,
                                                    StatPage::Combined, StatPage::Attribute, StatPage::Time};
// The page's tab caption ("Types", "Sizes" ...).
const char* statPageCaption(StatPage page);

using StatRow = std::vector<std::string>;

// The rows of a page for the totals of a run, header row first. "Types":
// the grid after a refresh (sorted by extension, completed from the
// selection in include mode). "Overhang": nothing while the page is
// disabled; else the header, the five cluster rows (label, share, waste,
// and "<-" on the drive's own cluster size), the number of files, the total
// size and the space actually used.
std::vector<StatRow> statPageRows(StatPage page, const StatCollector& run);

// The type table as the "Types" page shows it: in include mode every
// selected type has a line (count 0 when no file of it was found).
TypeTable completedTypeTable(const TStatTotals& totals, const TTypeSelection& selection);

// Whether the "Overhang" page can be chosen: a one-drive run whose selected
// files hold some bytes.
bool overhangEnabled(const StatCollector& run);
// Row (0 for 4K ... 4 for 64K) of the drive's own cluster size, if it is one of the five.
std::optional<int> clusterRow(std::int32_t clusterSize);
// 100 x W / (W + S) for the waste of cluster row i.
double wastedShare(const TStatTotals& totals, int row);
// "Number of files scanned: N", "19 MB", and "Actual space used 19 MB" (or
// "Actual space used:" when the drive's cluster size is not one of the five).
std::string overhangFilesText(const TStatTotals& totals);
std::string overhangSizeText(const TStatTotals& totals);
std::string actualSpaceText(const TStatTotals& totals, std::int32_t clusterSize);

// The attribute rows top to bottom: hidden, read-only, system, archive.
inline constexpr std::array<const char*, 4> kAttributeNames{"Hidden", "Read-only", "System", "Archive"};
std::array<CountBytes, 4> attributeTotals(const TStatTotals& totals);
// Each attribute's share of the sum of the four, in percent; none while the sum is 0.
std::optional<std::array<double, 4>> attributeCountShares(const TStatTotals& totals);
std::optional<std::array<double, 4>> attributeByteShares(const TStatTotals& totals);

// "h:00:00" in the regional short time format ("12:00 AM" ... "11:00 PM").
std::string hourLabel(int hour);

// A number cut to a whole number, with thousands separators.
std::string wholeNumberText(double value);
// A share mark: at most maxDecimals decimals, trailing zeros and a bare
// decimal point dropped, halves rounded away from zero, then " %"
// ("##0.# %", "#,##0.## %", "#,##0. %").
std::string percentMark(double value, int maxDecimals);
// "#,##0 MB": rounded to a whole number, with thousands separators.
std::string megabyteMark(double value);

struct DeletionTally;

// The texts of the "Deleted" page for a tally: "n/a" for a counter that has
// counted nothing, and the "Since" date (empty when the tally never began
// or its day is not a date the short format can show).
struct DeletedPageTexts {
    std::string edNdelete, edSzDelete, edNWaste, edSzWaste, lblSince1;
};
DeletedPageTexts deletedPageTexts(const DeletionTally& tally);

// The "Space" page for the drives drawn on it: one pair of bars (free, used)
// per drive, in MB, and a "Total" pair when more than one drive is drawn;
// the three figures in KB, or in MB once the total reaches 10,000 KB; the
// total cut to a whole number, free and used rounded. lowFree: the free
// space rounds to 5 or less in the page's unit (it is then drawn in red).
struct DriveSpace {
    std::string label; // the drive letter
    double freeBytes = 0;
    double totalBytes = 0;
};
struct SpaceFigures {
    struct Bar {
        std::string label;
        double freeMB = 0;
        double usedMB = 0;
    };
    std::vector<Bar> bars;
    double freeSum = 0; // in the page's unit
    double totalSum = 0;
    std::string unit; // "KB" or "MB"
    std::string total, free, used;
    bool lowFree = false;
};
SpaceFigures spaceFigures(const std::vector<DriveSpace>& drives);
