// kelvane-cli compare: the two sides of the pair comparison, as the window
// shows them.

#include "clicommand.h"

#include "core/texthelpers.h"
#include "duplicates/crc32calc.h"
#include "duplicates/pairside.h"
#include "platform/dirlist.h"

#include <algorithm>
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

void printRow(bool marked, const char* label, const std::string& left, const std::string& right)
{
    std::printf("%s\t%s\t%s\t%s\n", marked ? "*" : " ", label, ControlsAsQuestionMarks(left).c_str(),
                ControlsAsQuestionMarks(right).c_str());
}

// Fills both CRC texts, or reports each side that cannot be summed.
bool computeCrcs(PairSide& left, PairSide& right)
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
            std::fprintf(stderr, "kelvane-cli compare: %s: %s\n", path.c_str(), e.what());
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

    int status = 0;
    for (int i = 0; i < 2; ++i) {
        if (!found[i]) {
            std::fprintf(stderr, "kelvane-cli compare: %s: no such file or folder\n",
                         files[static_cast<size_t>(i)].c_str());
            status = 1;
        }
    }
    if (withCrc && status == 0 && !computeCrcs(left, right))
        status = 1;

    printRow(false, "Filename:", left.name, right.name);
    for (const CompareRow& row : CompareValueRows(left, right))
        printRow(row.differs, row.label, row.left, row.right);
    if (versionListsShown(left, right)) {
        const std::size_t lines = std::max(left.versionLines.size(), right.versionLines.size());
        for (std::size_t i = 0; i < lines; ++i)
            printRow(versionLineDiffers(left, right, i), "Version:", std::string(left.versionLine(i)),
                     std::string(right.versionLine(i)));
    }
    if (std::fflush(stdout) != 0)
        return 1;
    return status;
}

} // namespace
