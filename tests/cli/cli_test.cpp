/*
 * Runs kelvane-cli as a child process through runProgram and checks its exit status, standard
 * output and standard error. The checks cover the crc and strings commands, the option parser
 * shared by every command, help and version text, and writing to a full device; the last test
 * calls AppendCell directly. Status 2 goes with refused arguments, 1 with a failing input or a
 * failed write, and 0 with success, help included.
 */
#include "cli/outputbuffer.h"
#include "core/extractstrings.h"
#include "support/clirun.h"
#include "support/tempdir.h"

#include <QProcess>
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

// Runs the kelvane-cli binary with args and returns its status, standard output and standard
// error.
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
    // Each sum is eight uppercase hex digits padded with spaces, not zeros, followed by two spaces
    // and the path as given, its non-UTF-8 bytes included; CBF43926 is the well-known CRC-32 check
    // value of "123456789".
    EXPECT_EQ(r.out, "CBF43926  " + nine + "\n" + "    435B  " + small + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCrc, AFailingFileIsReportedAndTheOthersStillSummed)
{
    TempDir dir;
    const std::string empty = dir.write("empty.txt");
    const std::string missing = dir / "missing.txt";
    const std::string nine = dir.write("nine.txt", "123456789");
    // The empty file and the missing one each get their own message on standard error, the third
    // file is still summed, and any failure makes the status 1.
    const RunResult r = runCli({"crc", empty, missing, nine});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "CBF43926  " + nine + "\n");
    EXPECT_NE(r.err.find("Could not create file mapping object"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Could not open file " + missing), std::string::npos) << r.err;
}

TEST(CliStrings, PrintsTheLinesTheViewerWouldShow)
{
    TempDir dir;
    // A fixed seed gives the same bytes on every run.
    std::mt19937 rng(3);
    // The length 15 keeps the two embedded NUL bytes.
    std::string bytes = std::string("ab\0hello world\0", 15);
    const char alphabet[] = "abcdefgh   XYZ0123\0\n\t.\xc3\xa9";
    // sizeof - 1 leaves out the literal's closing NUL, while the NUL inside the alphabet stays in.
    for (int k = 0; k < 30000; ++k)
        bytes += alphabet[rng() % (sizeof alphabet - 1)];
    bytes += std::string(100000, 'q') + "\n";
    const std::string source = dir.write("mixed \xfe.bin", bytes);
    // The expected file is what ExtractStringsToFile writes with these arguments, and the
    // command's output must equal it byte for byte.
    ASSERT_TRUE(ExtractStringsToFile(source, dir / "expected.txt", 5, 100).ok);

    const RunResult r = runCli({"strings", source});
    EXPECT_EQ(r.status, 0) << r.err;
    // The "ab" before the first NUL is not printed, so "hello world" opens the output.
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
    // Each command given too few arguments, and strings given two files.
    const Case cases[] = {{{"crc"}}, {{"strings"}}, {{"strings", "a", "b"}}};
    for (const auto& c : cases) {
        const RunResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args.size();
        EXPECT_NE(r.err.find("Usage: kelvane-cli " + c.args[0]), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Every command's options go through one parser: what it refuses gives
// status 2, nothing on standard output, and a first line that names the
// option as typed.
TEST(CliArguments, ParserErrorsNameTheOption)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"dups", "--fast", dir.path()}, "kelvane-cli dups: unknown option --fast"},
        {{"hogs", "--match", "1", dir.path()}, "kelvane-cli hogs: unknown option --match"},
        {{"dups", "-x", dir.path()}, "kelvane-cli dups: unknown option -x"},
        {{"dups", dir.path(), "--pattern"}, "kelvane-cli dups: --pattern needs a value"},
        {{"dups", "--size", "10001", dir.path()}, "kelvane-cli dups: --size takes 0 to 10000"},
        {{"dups", "--size2=-1", dir.path()}, "kelvane-cli dups: --size2 takes 0 to 10000"},
        {{"dups", "--match", "8", dir.path()}, "kelvane-cli dups: --match takes 0 to 7"},
        {{"hogs", "--unit", "MB", dir.path()}, "kelvane-cli hogs: --unit takes bytes or KB"},
        {{"hogs", "--larger=5", dir.path()}, "kelvane-cli hogs: --larger takes no value"},
        // A value is taken whatever it looks like.
        {{"hogs", "--pattern", "--larger=5", dir.path(), "--size"}, "kelvane-cli hogs: --size needs a value"},
        {{"dates", "--by", "written", dir.path()}, "kelvane-cli dates: --by takes accessed, created or modified"},
        {{"dirhogs", "--every", dir.path()}, "kelvane-cli dirhogs: unknown option --every"},
        {{"clean", dir.path(), "--types"}, "kelvane-cli clean: --types needs a value"},
        {{"stats", "--include", dir.path()}, "kelvane-cli stats: no folder given"},
        {{"compare", "--crc", "a", "b"}, "kelvane-cli compare: unknown option --crc"},
        {{"crc", "--fast", "a"}, "kelvane-cli crc: unknown option --fast"},
        {{"details", "--all", "a"}, "kelvane-cli details: unknown option --all"},
        {{"strings", "--min", "3", "a"}, "kelvane-cli strings: unknown option --min"},
        {{"tally", "--reset"}, "kelvane-cli tally: unknown option --reset"},
    };
    // The first line of standard error names the option as typed, and the usage follows on a later
    // line.
    for (const Case& c : cases) {
        const RunResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.firstLine;
        EXPECT_EQ(r.out, "") << c.firstLine;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
        EXPECT_NE(r.err.find("\nUsage: kelvane-cli " + c.args[0] + " "), std::string::npos) << r.err;
    }
}

// "--" ends the options, "--name=value" is "--name value", and the last of
// a value given twice counts.
TEST(CliArguments, OptionSpellingsOfTheParser)
{
    TempDir dir;
    const std::string dash = dir.write("-x.bin", std::string(3000, 'a'));
    // "--" makes -x.bin a path rather than an option; after the 10 characters of sum and spaces,
    // the output is that path.
    const RunResult r = runCli({"crc", "--", dash});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(10), dash + "\n");

    // The later --size 2999 replaces --size=1, so with the unit bytes the 3000-byte file counts;
    // --size 3001 finds none.
    const RunResult hogs = runCli({"hogs", "--size=1", "--unit", "bytes", "--size", "2999", dir.path()});
    EXPECT_EQ(hogs.status, 0) << hogs.err;
    EXPECT_EQ(hogs.err, "1 file hogs found\n");
    EXPECT_EQ(runCli({"hogs", "--size", "3001", "--unit=bytes", dir.path()}).err, "No files found.\n");
}

TEST(CliArguments, HelpListsEachCommandsOptionsWithTheirDefaults)
{
    const RunResult help = runCli({"dups", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: kelvane-cli dups [--match N] ", 0), 0u) << help.out;
    for (const char* line :
         {"\n  --match N ", "\n  --size N ", "\n  --unit bytes|KB ", "\n  --json ", "\n  -h, --help "})
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    for (const char* value : {"(default: 0)", "(default: 250)", "(default: KB)", "(default: *.*)"})
        EXPECT_NE(help.out.find(value), std::string::npos) << value;
    // "help COMMAND" is the same text; -h too, wherever it stands.
    EXPECT_EQ(runCli({"help", "dups"}).out, help.out);
    // -h after a folder that does not exist still prints the help, so help comes before the folder
    // is looked at.
    EXPECT_EQ(runCli({"dups", "/nowhere", "-h"}).out, help.out);
    EXPECT_NE(runCli({"dates", "--help"}).out.find("\n  --by accessed|created|modified "), std::string::npos);

    const RunResult version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kelvane-cli 2.7\n");
}

// Help and version text that standard output cannot take (a full disk)
// give status 1, as every command's rows do, in each of their forms.
TEST(CliArguments, HelpAndVersionToAFullDeviceFail)
{
    // "help nosuch" is among the forms that succeed, with status 0, when there is room for the
    // text.
    const std::vector<std::vector<std::string>> forms = {
        {"--help"},
        {"-h"},
        {"help"},
        {"help", "dups"},
        {"help", "nosuch"},
        {"--version"},
        {"dups", "--help"},
        {"dups", "-h"},
        {"crc", "/nowhere", "-h"},
    };
    for (const auto& args : forms) {
        QProcess full;
        // Every write to /dev/full fails with no space left on the device.
        full.setStandardOutputFile(QStringLiteral("/dev/full"));
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        full.start(QStringLiteral(KELVANE_CLI), list);
        // Waits at most 60 seconds for the program to end.
        ASSERT_TRUE(full.waitForFinished(60000));
        EXPECT_EQ(full.exitCode(), 1) << args.front() << " " << args.back();
        // The same form with room for its text succeeds.
        EXPECT_EQ(runCli(args).status, 0) << args.front() << " " << args.back();
    }
}

// Cells are searched for control characters eight bytes at a time: each byte
// value at each place of a cell longer than two such words, and around it
// bytes that are no control character (UTF-8 ones included).
TEST(TextCells, EachControlByteAnywhereInACellBecomesAQuestionMark)
{
    // 8 bytes and 10 digits make 18, past two 8-byte words, so the last two places fall in a
    // partial word.
    const std::string plain = "ab \x7E\x80\xC3\xA9\xFF" + std::string("0123456789");
    // 0x00 to 0x1F and 0x7F are control bytes; 0x20, 0x7E and 0x80 to 0xFF border them and must
    // stay unchanged.
    for (const int byte : {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x7F, 0x20, 0x7E, 0x80, 0x9F, 0xFF}) {
        const bool control = byte < 0x20 || byte == 0x7F;
        for (size_t at = 0; at < plain.size(); ++at) {
            std::string cell = plain;
            cell[at] = static_cast<char>(byte);
            std::string expected = cell;
            if (control)
                expected[at] = '?';
            std::string text = "x";
            // Appending after "x" checks that the text already there is kept.
            AppendCell(text, cell);
            ASSERT_EQ(text, "x" + expected) << "byte " << byte << " at " << at;
        }
    }
    std::string text;
    // The explicit length 4 keeps the NUL, and all four bytes are control bytes.
    AppendCell(text, std::string("\t\n\0\x7F", 4));
    EXPECT_EQ(text, "????");
}
