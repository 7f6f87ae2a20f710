// kelvane-cli compare: the two sides of the pair comparison, as the window
// shows them.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/texthelpers.h"
#include "duplicates/crc32calc.h"
#include "duplicates/pairside.h"
#include "platform/dirlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

int runCompare(const CliArgs& args);

const CliCommand command("compare", "[--no-crc] FILE1 FILE2",
                         "Print the pair comparison of two files: one line per row of the window (mark, label, left "
                         "and right text, separated by tabs), \"*\" where the window colours the two values.",
                         {{"no-crc", nullptr, "Leave the CRC values out: the files are not read."}}, runCompare);

// The folder and name a path shows as a side: trailing "/" removed ("/"
// stays), the name after the last "/", the folder before it ("/" when that is
// empty, "." when there is no "/").
void splitPath(std::string path, std::string& folder, std::string& name)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else if (path == "/") {
        folder = "/";
        name.clear();
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// A row of the window: as text, its mark, label and both texts; in JSON,
// "label", "left", "right" and "differs".
void addRow(CliReport& report, bool marked, const char* label, std::string_view left, std::string_view right)
{
    if (!report.json()) {
        report.textRow(std::array<std::string_view, 4>{marked ? "*" : " ", label, left, right}, 4);
        return;
    }
    QJsonObject row{{QStringLiteral("label"), QString::fromLatin1(label)}, {QStringLiteral("differs"), marked}};
    putName(row, QStringLiteral("left"), left);
    putName(row, QStringLiteral("right"), right);
    report.jsonRow(row);
}

// Fills both CRC texts, or reports each side that cannot be summed.
bool computeCrcs(PairSide& left, PairSide& right, CliReport& report)
{
    TCRC32Calc calc;
    std::optional<std::uint32_t> crcs[2];
    PairSide* sides[2] = {&left, &right};
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        const std::string path = sides[i]->path();
        try {
            crcs[i] = PairFileCrc(calc, path);
        } catch (const std::exception& e) {
            report.fileError(path, e.what());
            ok = false;
        }
    }
    if (ok)
        setCrcTexts(left, right, *crcs[0], *crcs[1]);
    return ok;
}

int runCompare(const CliArgs& args)
{
    const bool withCrc = !args.isSet("no-crc");
    const std::vector<std::string>& files = args.operands();
    if (files.size() != 2)
        return cliUsageError(command, "two files are compared");

    // Both are looked up before either is read: reading changes a file's
    // access time, and a file compared with itself must show equal sides.
    std::string folders[2], names[2];
    DirEntry entries[2];
    bool found[2];
    for (int i = 0; i < 2; ++i) {
        splitPath(files[static_cast<size_t>(i)], folders[i], names[i]);
        found[i] = lookupEntry(JoinPath(folders[i], names[i]), faAnyFile, entries[i]);
    }
    PairSide left = DescribePairSide(folders[0], names[0], found[0] ? &entries[0] : nullptr);
    PairSide right = DescribePairSide(folders[1], names[1], found[1] ? &entries[1] : nullptr);

    CliReport report(args);
    int status = 0;
    for (int i = 0; i < 2; ++i) {
        if (!found[i]) {
            report.fileError(files[static_cast<size_t>(i)], "no such file or folder");
            status = 1;
        }
    }
    if (withCrc && status == 0 && !computeCrcs(left, right, report))
        status = 1;

    addRow(report, false, "Filename:", left.name, right.name);
    for (const CompareRow& row : CompareValueRows(left, right))
        addRow(report, row.differs, row.label, row.left, row.right);
    if (versionListsShown(left, right)) {
        const std::size_t lines = std::max(left.versionLines.size(), right.versionLines.size());
        for (std::size_t i = 0; i < lines; ++i)
            addRow(report, versionLineDiffers(left, right, i), "Version:", left.versionLine(i), right.versionLine(i));
    }
    return report.finish(status);
}

} // namespace
