/*
 * Turns a run's totals into text rows for each statistics page, with a header row first. It also
 * provides the helper texts the overhang, attribute, deleted-files and free-space displays use.
 * Counts go through FormatThousands, and decimals and times go through the current regional
 * settings.
 */
#include "statpages.h"

#include "statcollector.h"

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "core/texthelpers.h"
#include "platform/regional.h"

#include <cmath>

namespace {

std::string number(std::int64_t value)
{
    return FormatThousands(value);
}

std::vector<StatRow> typeRows(const StatCollector& run)
{
    std::vector<StatRow> rows{{"Extension", "Type", "Size", "# Files", "Avg File Size"}};
    // The table is kept in the order the grid's sort by extension gives
    // (ASCII letters folded, bytes compared), and no two lines share an
    // extension, so the sorted grid shows the lines as they are.
    const TypeTable table = completedTypeTable(run.totals, run.selection);
    for (const TypeLine& line : table.lines()) {
        // An empty extension gets an empty description with no lookup.
        const std::string description = line.extension.empty() ? std::string{} : FileTypeDescription(line.extension);
        // The average uses integer division and is 0 for a line with no files, which avoids
        // dividing by zero.
        const std::int64_t average = line.count == 0 ? 0 : line.bytes / line.count;
        rows.push_back({line.extension, description, number(line.bytes), number(line.count), number(average)});
    }
    return rows;
}

std::vector<StatRow> sizeRows(const TStatTotals& t)
{
    std::vector<StatRow> rows{{"File size", "Total file size", "Number of files"}};
    // Size classes are listed from kSizeClasses down to 1; index 0 is never shown.
    for (int c = kSizeClasses; c >= 1; --c) {
        const CountBytes& s = t.sizes[static_cast<size_t>(c)];
        rows.push_back({sizeClassLabel(c), number(s.bytes), number(s.count)});
    }
    return rows;
}

std::vector<StatRow> ageRows(const char* title, const std::array<CountBytes, kAgeBuckets>& table)
{
    std::vector<StatRow> rows{{title, "Total file size", "Number of files"}};
    // Age buckets are listed from the last index down to 0.
    for (int b = kAgeBuckets - 1; b >= 0; --b) {
        const CountBytes& a = table[static_cast<size_t>(b)];
        rows.push_back({ageBucketLabel(b), number(a.bytes), number(a.count)});
    }
    return rows;
}

std::vector<StatRow> combinedRows(const TStatTotals& t)
{
    std::vector<StatRow> rows{{"Combined dates", "Access Size", "Access # files", "Create Size", "Create # files",
                               "Modify Size", "Modify # files"}};
    for (int b = kAgeBuckets - 1; b >= 0; --b) {
        const auto i = static_cast<size_t>(b);
        rows.push_back({ageBucketLabel(b), number(t.access[i].bytes), number(t.access[i].count),
                        number(t.create[i].bytes), number(t.create[i].count), number(t.modify[i].bytes),
                        number(t.modify[i].count)});
    }
    return rows;
}

std::vector<StatRow> overhangRows(const StatCollector& run)
{
    // The page is empty unless the run had one drive and its selected files hold some bytes.
    if (!overhangEnabled(run))
        return {};
    const TStatTotals& t = run.totals;
    static const std::array<const char*, kClusterSizes> labels{"4K", "8K", "16K", "32K", "64K"};
    std::vector<StatRow> rows{{"Cluster size", "Percent wasted", "Wasted space"}};
    // The row whose cluster size equals the drive's gets an extra "<-" cell.
    const std::optional<int> arrow = clusterRow(run.clusterSize);
    for (int i = 0; i < kClusterSizes; ++i) {
        StatRow row{labels[static_cast<size_t>(i)], percentMark(wastedShare(t, i), 0),
                    number(t.waste[static_cast<size_t>(i)])};
        if (arrow == i)
            row.emplace_back("<-");
        rows.push_back(std::move(row));
    }
    // After the cluster table come one-cell or two-cell summary rows: files scanned, total size,
    // actual space.
    rows.push_back({overhangFilesText(t)});
    rows.push_back({"Total file sizes:", overhangSizeText(t)});
    rows.push_back({actualSpaceText(t, run.clusterSize)});
    return rows;
}

std::string shareCell(const std::optional<std::array<double, 4>>& shares, size_t i)
{
    // When no shares exist because every attribute total is zero, the cell is left empty.
    return shares ? percentMark((*shares)[i], 2) : std::string{};
}

std::vector<StatRow> attributeRows(const TStatTotals& t)
{
    std::vector<StatRow> rows{{"Attribute", "% of total # files", "# Files", "% of total size", "File Sizes"}};
    const auto totals = attributeTotals(t);
    const auto counts = attributeCountShares(t);
    const auto bytes = attributeByteShares(t);
    for (size_t i = 0; i < totals.size(); ++i)
        rows.push_back({kAttributeNames[i], shareCell(counts, i), number(totals[i].count), shareCell(bytes, i),
                        number(totals[i].bytes)});
    return rows;
}

std::vector<StatRow> timeRows(const TStatTotals& t)
{
    std::vector<StatRow> rows{{"Time", "Modified time", "Created time"}};
    for (int h = 0; h < kHours; ++h)
        rows.push_back({hourLabel(h), number(t.modifyHours[static_cast<size_t>(h)]),
                        number(t.createHours[static_cast<size_t>(h)])});
    return rows;
}

// KB below 1 MB, else MB, both cut to a whole number.
std::string sizeInUnit(FileSize value, FileSize unitChooser)
{
    // The unit is picked from unitChooser, not value, so actual space keeps the unit of the plain
    // total. For example, 2,000,000 bytes gives "1 MB", truncated.
    if (unitChooser < 1048576)
        return number(value / 1024) + " KB";
    return number(value / 1048576) + " MB";
}

std::optional<std::array<double, 4>> shares(const std::array<std::int64_t, 4>& parts)
{
    std::int64_t sum = 0;
    for (const std::int64_t p : parts)
        sum += p;
    // A sum of zero or less gives no shares, which avoids dividing by zero.
    if (sum <= 0)
        return std::nullopt;
    std::array<double, 4> out{};
    for (size_t i = 0; i < parts.size(); ++i)
        out[i] = static_cast<double>(parts[i]) * 100.0 / static_cast<double>(sum);
    return out;
}

} // namespace

const char* statPageCaption(StatPage page)
{
    // Indexed by the StatPage value, so this order must follow the enum's.
    static const std::array<const char*, kStatPages.size()> captions{
        "Types", "Sizes", "Overhang", "Access", "Created", "Modified", "Combined", "Attribute", "Time"};
    return captions[static_cast<size_t>(page)];
}

std::vector<StatRow> statPageRows(StatPage page, const StatCollector& run)
{
    const TStatTotals& t = run.totals;
    switch (page) {
    case StatPage::Types:
        return typeRows(run);
    case StatPage::Sizes:
        return sizeRows(t);
    case StatPage::Overhang:
        return overhangRows(run);
    case StatPage::Access:
        return ageRows("Accessed Date", t.access);
    case StatPage::Created:
        return ageRows("Created Date", t.create);
    case StatPage::Modified:
        return ageRows("Modified Date", t.modify);
    case StatPage::Combined:
        return combinedRows(t);
    case StatPage::Attribute:
        return attributeRows(t);
    case StatPage::Time:
        return timeRows(t);
    }
    return {};
}

TypeTable completedTypeTable(const TStatTotals& totals, const TTypeSelection& selection)
{
    // The copy leaves the run's tally untouched; only in include mode are the chosen lines'
    // extensions inserted.
    TypeTable table = totals.lbTypes;
    if (selection.mode() == TTypeSelection::Mode::selectInclude)
        for (const std::string& line : selection.lines())
            table.insertType(extractExtension(line), 0, true);
    return table;
}

bool overhangEnabled(const StatCollector& run)
{
    return run.measuresOverhang() && run.totals.totalSelectedBytes() > 0;
}

std::optional<int> clusterRow(std::int32_t clusterSize)
{
    // An exact match is required, so any other size, including 0 for unknown geometry, gives no
    // row.
    for (size_t i = 0; i < kWasteClusters.size(); ++i)
        if (kWasteClusters[i] == clusterSize)
            return static_cast<int>(i);
    return std::nullopt;
}

double wastedShare(const TStatTotals& totals, int row)
{
    // Waste as a share of waste plus file bytes. For example, waste 100 and bytes 300 give 25; the
    // result is 0 when both are zero.
    const auto w = static_cast<double>(totals.waste[static_cast<size_t>(row)]);
    const double sum = w + static_cast<double>(totals.totalSelectedBytes());
    return sum > 0 ? 100.0 * w / sum : 0.0;
}

std::string overhangFilesText(const TStatTotals& totals)
{
    return "Number of files scanned: " + number(totals.filesSelected);
}

std::string overhangSizeText(const TStatTotals& totals)
{
    const FileSize s = totals.totalSelectedBytes();
    return sizeInUnit(s, s);
}

std::string actualSpaceText(const TStatTotals& totals, std::int32_t clusterSize)
{
    const std::optional<int> row = clusterRow(clusterSize);
    // With no matching cluster row, the label carries no figure.
    if (!row)
        return "Actual space used:";
    const FileSize s = totals.totalSelectedBytes();
    return "Actual space used " + sizeInUnit(s + totals.waste[static_cast<size_t>(*row)], s);
}

std::array<CountBytes, 4> attributeTotals(const TStatTotals& totals)
{
    return {totals.hidden, totals.readOnly, totals.system, totals.archive};
}

std::optional<std::array<double, 4>> attributeCountShares(const TStatTotals& totals)
{
    const auto a = attributeTotals(totals);
    return shares({a[0].count, a[1].count, a[2].count, a[3].count});
}

std::optional<std::array<double, 4>> attributeByteShares(const TStatTotals& totals)
{
    const auto a = attributeTotals(totals);
    return shares({a[0].bytes, a[1].bytes, a[2].bytes, a[3].bytes});
}

std::string hourLabel(int hour)
{
    DateParts p;
    // Only the hour is set, formatted with the regional short time format.
    p.hour = hour;
    const RegionalSettings& r = RegionalSettings::current();
    return r.formatDateTime(p, r.shortTimeFormat);
}

std::string wholeNumberText(double value)
{
    return number(static_cast<std::int64_t>(std::trunc(value)));
}

std::string percentMark(double value, int maxDecimals)
{
    const double scale = std::pow(10.0, maxDecimals);
    // Rounds to maxDecimals digits and then splits the result. For example, 12.345 with 2 gives
    // 1235, so "12" and "35". 5.1 gives "5" and "10", which trims to "5.1 %".
    const auto scaled = static_cast<std::int64_t>(std::round(std::fabs(value) * scale));
    const auto unit = static_cast<std::int64_t>(scale);
    // The minus sign appears only when something nonzero remains, so -0.001 with 2 decimals reads
    // "0 %".
    std::string text = (value < 0 && scaled != 0 ? "-" : "") + number(scaled / unit);
    std::string fraction = std::to_string(scaled % unit);
    // Left zero padding keeps small fractions right: 0.05 with 2 gives 5, which becomes "05".
    fraction.insert(0, static_cast<size_t>(maxDecimals) - std::min(fraction.size(), static_cast<size_t>(maxDecimals)),
                    '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // With maxDecimals 0 the fraction "0" is trimmed away, so no separator is written.
    if (maxDecimals > 0 && !fraction.empty())
        text += RegionalSettings::current().decimalSeparator + fraction;
    return text + " %";
}

std::string megabyteMark(double value)
{
    return number(static_cast<std::int64_t>(std::round(value))) + " MB";
}

DeletedPageTexts deletedPageTexts(const DeletionTally& tally)
{
    DeletedPageTexts out;
    const auto pair = [](std::int64_t count, FileSize bytes, std::string& files, std::string& size) {
        // A count of zero or less shows "n/a" in both fields.
        files = count > 0 ? number(count) + " files" : "n/a";
        size = count > 0 ? number(bytes) + " bytes" : "n/a";
    };
    pair(tally.deletedCount, tally.deletedBytes, out.edNdelete, out.edSzDelete);
    pair(tally.recycledCount, tally.recycledBytes, out.edNWaste, out.edSzWaste);
    static const std::int64_t lastDay = dayNumber(9999, 12, 31);
    // The date is shown only when it lies between 0 and the last day of 9999.
    if (tally.delDate >= 0 && tally.delDate <= lastDay)
        out.lblSince1 = "Since " + RegionalSettings::current().formatShortDate(static_cast<DateTime>(tally.delDate));
    return out;
}

SpaceFigures spaceFigures(const std::vector<DriveSpace>& drives)
{
    SpaceFigures out;
    constexpr double kMegabyte = 1048576.0;
    for (const DriveSpace& d : drives) {
        // Bars are in megabytes as doubles; a "Total" bar is added only when there are several
        // drives.
        out.bars.push_back({d.label, d.freeBytes / kMegabyte, (d.totalBytes - d.freeBytes) / kMegabyte});
        out.freeSum += d.freeBytes;
        out.totalSum += d.totalBytes;
    }
    if (drives.size() > 1)
        out.bars.push_back({"Total", out.freeSum / kMegabyte, (out.totalSum - out.freeSum) / kMegabyte});
    // Sums are turned into KB, and into MB once the KB total reaches 10000. For example,
    // 50,000,000 bytes is 48,828 KB, so about 47.7 MB is used.
    out.freeSum /= 1024;
    out.totalSum /= 1024;
    out.unit = "KB";
    if (out.totalSum >= 10000) {
        out.freeSum /= 1024;
        out.totalSum /= 1024;
        out.unit = "MB";
    }
    const auto rounded = [](double v) { return static_cast<std::int64_t>(std::llround(v)); };
    // The total is truncated, while free and used are rounded to the nearest whole unit.
    out.total = wholeNumberText(out.totalSum);
    out.free = number(rounded(out.freeSum));
    out.used = number(rounded(out.totalSum - out.freeSum));
    // lowFree means the rounded free figure is 5 or less in whichever unit was chosen.
    out.lowFree = rounded(out.freeSum) <= 5;
    return out;
}
