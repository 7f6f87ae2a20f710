#pragma once
// kelvane-cli is a set of subcommands, each in a file of its own that
// registers itself with a static CliCommand object, so adding a command
// touches no other file.

#include <string>
#include <vector>

struct CliCommand {
    using Handler = int (*)(const std::vector<std::string>& args);

    // name: the subcommand; usage: its argument synopsis; summary: one line.
    CliCommand(const char* name, const char* usage, const char* summary, Handler handler);

    const char* name;
    const char* usage;
    const char* summary;
    Handler handler;

    static const std::vector<const CliCommand*>& all();
};

// Status 2 and a usage line on standard error: for arguments a command does
// not understand.
int cliUsageError(const CliCommand& command, const std::string& message);
