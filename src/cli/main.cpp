// kelvane-cli: the engines of Kelvane from a terminal, for scripting and for
// checking the engines from outside.

#include "clicommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<const CliCommand*>& registry()
{
    static std::vector<const CliCommand*> commands;
    return commands;
}

void printHelp(FILE* out)
{
    std::fprintf(out, "Usage: kelvane-cli COMMAND [ARGS...]\n\nCommands:\n");
    auto commands = CliCommand::all();
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand* a, const CliCommand* b) { return std::strcmp(a->name, b->name) < 0; });
    for (const CliCommand* c : commands)
        std::fprintf(out, "  %s %s\n      %s\n", c->name, c->usage, c->summary);
    std::fprintf(out, "  --help\n      Show this help.\n");
}

} // namespace

CliCommand::CliCommand(const char* n, const char* u, const char* s, Handler h)
    : name(n), usage(u), summary(s), handler(h)
{
    registry().push_back(this);
}

const std::vector<const CliCommand*>& CliCommand::all()
{
    return registry();
}

int cliUsageError(const CliCommand& command, const std::string& message)
{
    if (!message.empty())
        std::fprintf(stderr, "kelvane-cli %s: %s\n", command.name, message.c_str());
    std::fprintf(stderr, "Usage: kelvane-cli %s %s\n", command.name, command.usage);
    return 2;
}

int main(int argc, char** argv)
{
    // The engines use QtCore (locale, MIME types); no window is ever shown.
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return 0;
    }
    for (const CliCommand* c : CliCommand::all())
        if (name == c->name)
            return c->handler(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "kelvane-cli: unknown command '%s'\n", name.c_str());
    printHelp(stderr);
    return 2;
}
