#include "core/extractstrings.h"
#include "support/clirun.h"
#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runCli(const std::vector<std::string>& args)
{
    return runProgram(KELVANE_CLI, args);
}

} // namespace

TEST(CliCrc, PrintsEachSumRightAlignedBeforeThePath)
{
    TempDir dir;
    const std::string nine = dir.write("nine.txt", "123456789");
    const std::string small = dir.write("small \xff\xfe name", "x20172"); // CRC-32 0000435B
    const RunResult r = runCli({"crc", nine, small});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "CBF43926  " + nine + "\n" + "    435B  " + small + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCrc, AFailingFileIsReportedAndTheOthersStillSummed)
{
    TempDir dir;
    const std::string empty = dir.write("empty.txt");
    const std::string missing = dir / "missing.txt";
    const std::string nine = dir.write("nine.txt", "123456789");
    const RunResult r = runCli({"crc", empty, missing, nine});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CBF43926  " + nine + "\n");
    EXPECT_NE(r.err.find("Could not create file mapping object"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Could not open file " + missing), std::string::npos) << r.err;
}

TEST(CliStrings, PrintsTheLinesTheViewerWouldShow)
{
    TempDir dir;
    std::mt19937 rng(3);
    std::string bytes = std::string("ab\0hello world\0", 15);
    const char alphabet[] = "abcdefgh   XYZ0123\0\n\t.\xc3\xa9";
    for (int k = 0; k < 30000; ++k)
        bytes += alphabet[rng() % (sizeof alphabet - 1)];
    bytes += std::string(100000, 'q') + "\n";
    const std::string source = dir.write("mixed \xfe.bin", bytes);
    ASSERT_TRUE(ExtractStringsToFile(source, dir / "expected.txt", 5, 100).ok);

    const RunResult r = runCli({"strings", source});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 12), "hello world\n");
    EXPECT_EQ(r.out, readAll(dir / "expected.txt"));
}

TEST(CliStrings, ReportsAFileThatCannotBeOpened)
{
    TempDir dir;
    const RunResult r = runCli({"strings", dir / "missing"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Could not open file " + dir / "missing"), std::string::npos) << r.err;
}

TEST(CliArguments, BadArgumentsGiveTheUsage)
{
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {{{"crc"}}, {{"strings"}}, {{"strings", "a", "b"}}};
    for (const auto& c : cases) {
        const RunResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args.size();
        EXPECT_NE(r.err.find("Usage: kelvane-cli " + c.args[0]), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
