// kelvane-cli's manual page and bash completion name every command and
// option the program takes, and nothing it does not.

#include "support/clirun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

const std::string kDocs = KELVANE_DOCS;

// Reads the whole file byte for byte; a file that cannot be opened gives an empty string, which
// the manual page test catches.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// The commands the program lists in its help.
std::vector<std::string> commands()
{
    std::vector<std::string> names;
    // Command lines in the help are indented by two spaces and start with a lowercase letter; the
    // name runs up to the next space, so "  compare [--no-crc] FILE1 FILE2" gives "compare".
    for (const std::string& line : lines(runProgram(KELVANE_CLI, {"--help"}).out))
        if (line.size() > 3 && line.compare(0, 2, "  ") == 0 && line[2] >= 'a' && line[2] <= 'z')
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// The long options a command's help lists.
std::set<std::string> helpOptions(const std::string& command)
{
    std::set<std::string> options;
    for (std::string line : lines(runProgram(KELVANE_CLI, {command, "--help"}).out)) {
        // Erasing "-h, " turns "  -h, --help" into "  --help", so an option listed after its short
        // form is still counted.
        if (line.rfind("  -h, ", 0) == 0)
            line.erase(2, 4);
        if (line.rfind("  --", 0) == 0)
            options.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    return options;
}

// What the completion offers after "kelvane-cli WORDS...", the last word
// being completed.
std::set<std::string> completions(const std::vector<std::string>& words)
{
    // Sources the completion script and sets COMP_WORDS to the program name and the single-quoted
    // words; COMP_CWORD equals the word count because the program name is word 0, so it points at
    // the last word.
    std::string script = "source '" + kDocs + "/kelvane-cli.bash'; COMP_WORDS=(kelvane-cli";
    for (const std::string& w : words)
        script += " '" + w + "'";
    // COMPREPLY is printed one entry per line; empty lines are skipped below, so an empty reply
    // gives an empty set.
    script += "); COMP_CWORD=" + std::to_string(words.size()) + "; _kelvane_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const RunResult r = runProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> offered;
    for (const std::string& line : lines(r.out))
        if (!line.empty())
            offered.insert(line);
    return offered;
}

} // namespace

TEST(CliDocs, CompletionOffersEachCommandsOptions)
{
    const std::vector<std::string> names = commands();
    // The help must list at least 11 commands, so a help text that fails to parse cannot pass with
    // an empty list.
    ASSERT_GE(names.size(), 11u);
    const std::set<std::string> first = completions({""});
    for (const std::string& command : names) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(first.count(command));
        // The options offered after "--" must equal the command's help options exactly, with none
        // missing and none extra.
        EXPECT_EQ(completions({command, "--"}), helpOptions(command));
    }
    EXPECT_EQ(completions({"dups", "--unit", ""}), (std::set<std::string>{"bytes", "KB"}));
    EXPECT_EQ(completions({"dates", "--by", "c"}), (std::set<std::string>{"created"}));
    EXPECT_EQ(completions({"--v"}), (std::set<std::string>{"--version"}));
}

TEST(CliDocs, ManualPageNamesEveryCommandAndOption)
{
    const std::string page = readAll(kDocs + "/kelvane-cli.1");
    ASSERT_FALSE(page.empty());
    for (const std::string& command : commands()) {
        SCOPED_TRACE(command);
        // A command counts as named by a .BI line that starts with it and a space, or by a .B line
        // that holds it alone.
        const bool named = page.find(".BI \"" + command + " ") != std::string::npos ||
                           page.find(".B " + command + "\n") != std::string::npos;
        EXPECT_TRUE(named);
        for (std::string option : helpOptions(command)) {
            // troff writes each "-" of an option as "\-".
            std::string troff;
            for (const char c : option)
                troff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(page.find(troff), std::string::npos) << option;
        }
    }
}
