// Every command of kelvane-cli that walks folders, on a chain of folders far
// deeper than any path the system opens.

#include "support/clirun.h"
#include "support/deepchain.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

struct DeepCase {
    std::vector<std::string> args; // the chain's root is added last
    std::string row;               // where the found file shows in its row
    std::string status;            // the status line
};

} // namespace

// Each scan runs to its end and finds the file at the bottom, named by its
// whole path. (The duplicate scan also walks a folder with a file of the
// same name and size, so that there is a pair to find.)
TEST(DeepTreeCli, EveryScanFindsTheFileAtTheBottomOfAHundredThousandLevels)
{
    const DeepChain& chain = DeepChain::shared();
    const std::string bottom = chain.bottom();
    const std::string file = bottom + "/" + DeepChain::kFileName;
    TempDir other;
    other.write(DeepChain::kFileName, "bottom\n");
    const std::vector<DeepCase> cases{
        {{"hogs", "--size", "0"}, "\t" + file + "\t", "1 file hogs found\n"},
        {{"dates", "--by", "modified", "--after", "--date", "1980-01-01"}, "\t" + bottom + "\t", "Found : 1\n"},
        {{"clean", "--types", "*.txt"}, "\t" + file + "\t", "1 tempfiles found\n"},
        {{"dups", "--size", "0", other.path()}, "\t" + bottom + "\t", "2 duplicates found\n"},
        // The one main folder, with every folder below it and the file.
        {{"dirhogs"}, "\t1\t" + std::to_string(chain.depth() - 1) + "\t", "Folders : 1\n"},
        {{"stats"}, "\nNumber of files scanned: 1\n", ""},
    };
    for (const DeepCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        args.push_back(chain.root());
        const RunResult r = runProgram(KELVANE_CLI, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.row), std::string::npos) << r.out.substr(0, 200);
        if (!c.status.empty()) {
            EXPECT_EQ(r.err, c.status);
        }
    }
}
