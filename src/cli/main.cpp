// kelvane-cli: the engines of Kelvane from a terminal, for scripting and for
// checking the engines from outside.

#include "clicommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

void printHelp(FILE* out)
{
    std::fprintf(out, "Usage: kelvane-cli COMMAND [ARGS...]\n\nCommands:\n");
    auto commands = CliCommand::all();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand* a, const CliCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    for (const CliCommand* c : commands)
        std::fprintf(out, "  %s %s\n      %s\n", c->name, c->usage, c->summary);
    std::fprintf(out, "  --help\n      Show this help.\n");
    std::fprintf(out, "  --version\n      Show the version.\n");
    std::fprintf(out, "\nEvery command takes --json and --help: \"kelvane-cli COMMAND --help\" lists its options.\n");
}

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
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--version") == 0) {
        std::printf("kelvane-cli %s\n", KELVANE_VERSION);
        return 0;
    }
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        // "help COMMAND" is "COMMAND --help".
        if (argc == 3 && findCommand(argv[2]))
            return std::fputs(findCommand(argv[2])->helpText().c_str(), stdout) < 0 ? 1 : 0;
        printHelp(stdout);
        return 0;
    }
    const CliCommand* command = findCommand(name);
    if (!command) {
        std::fprintf(stderr, "kelvane-cli: unknown command '%s'\n", name);
        printHelp(stderr);
        return 2;
    }
    int status = 0;
    const std::optional<CliArgs> args = parseCliArgs(*command, std::vector<std::string>(argv + 2, argv + argc), status);
    return args ? command->handler(*args) : status;
}
