// kelvane-cli: the engines of Kelvane from a terminal, for scripting and for
// checking the engines from outside.

#include "clicommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lists the commands sorted by name, so the help does not depend on the order CliCommand::all
// returns them in.
std::string helpText()
{
    std::string text = "Usage: kelvane-cli COMMAND [ARGS...]\n\nCommands:\n";
    auto commands = CliCommand::all();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand* a, const CliCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    for (const CliCommand* c : commands)
        text += std::string("  ") + c->name + " " + c->usage + "\n      " + c->summary + "\n";
    text += "  --help\n      Show this help.\n";
    text += "  --version\n      Show the version.\n";
    text += "\nEvery command takes --json and --help: \"kelvane-cli COMMAND --help\" lists its options.\n";
    return text;
}

// Exact, case-sensitive match; nullptr when no command has that name.
const CliCommand* findCommand(const char* name)
{
    for (const CliCommand* c : CliCommand::all())
        if (std::strcmp(name, c->name) == 0)
            return c;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // The engines use QtCore (locale, MIME types); no window is ever shown.
    QCoreApplication app(argc, argv);
    // Without a command the call is a usage error: the help goes to standard error and the status
    // is 2, as for an unknown command.
    if (argc < 2) {
        std::fputs(helpText().c_str(), stderr);
        return 2;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--version") == 0)
        return writeStandardOutput(std::string("kelvane-cli ") + KELVANE_VERSION + "\n");
    // "help X" with an unknown X, or with more than one word after it, prints the general help
    // instead.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        // "help COMMAND" is "COMMAND --help".
        if (argc == 3 && findCommand(argv[2]))
            return writeStandardOutput(findCommand(argv[2])->helpText());
        return writeStandardOutput(helpText());
    }
    const CliCommand* command = findCommand(name);
    if (!command) {
        std::fprintf(stderr, "kelvane-cli: unknown command '%s'\n", name);
        std::fputs(helpText().c_str(), stderr);
        return 2;
    }
    int status = 0;
    // Only the arguments after the command name are parsed. The handler runs only when parsing
    // yields arguments; otherwise the status the parser left is returned.
    const std::optional<CliArgs> args = parseCliArgs(*command, std::vector<std::string>(argv + 2, argv + argc), status);
    return args ? command->handler(*args) : status;
}
