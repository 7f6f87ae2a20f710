#pragma once
// kelvane-cli is a set of subcommands, each in a file of its own that
// registers itself with a static CliCommand object, so adding a command
// touches no other file. A command declares its options; main() parses them
// (QCommandLineParser) and answers --help, so a handler only reads values.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One option of a command: "--name VALUE" or the switch "--name".
struct CliOption {
    const char* name;                  // without the dashes
    const char* valueName;             // nullptr for a switch
    const char* description;           // one sentence for --help
    const char* defaultText = nullptr; // shown by --help as "(default: ...)"
};

class CliArgs;

struct CliCommand {
    using Handler = int (*)(const CliArgs& args);

    // name: the subcommand; usage: its argument synopsis; summary: what it
    // does; options: besides --json and --help, which every command has.
    CliCommand(const char* name, const char* usage, const char* summary, std::vector<CliOption> options,
               Handler handler);

    const char* name;
    const char* usage;
    const char* summary;
    std::vector<CliOption> options;
    Handler handler;

    // The options --help lists: the command's own, then --json and --help.
    std::vector<CliOption> allOptions() const;
    // The text of "kelvane-cli NAME --help".
    std::string helpText() const;

    static const std::vector<const CliCommand*>& all();
};

// The parsed command line of one command. Values and operands are the
// argument bytes exactly as given (names need not be UTF-8).
class CliArgs {
public:
    // given: each option with its value ("" for a switch), in command-line
    // order.
    using Given = std::vector<std::pair<std::string, std::string>>;
    CliArgs(const CliCommand& command, Given given, std::vector<std::string> operands, bool json);

    const CliCommand& command() const { return command_; }
    // The folders or files after the options.
    const std::vector<std::string>& operands() const { return operands_; }
    bool json() const { return json_; }

    bool isSet(std::string_view name) const;
    // The value given last for the option, or nullopt.
    std::optional<std::string> value(std::string_view name) const;
    // Of the options named, the one given last (""): for switches of which
    // the last one wins, as "--after --between".
    std::string_view lastOf(std::initializer_list<std::string_view> names) const;
    // The option's number, 0 to max (fallback when not given); nullopt after
    // the usage error "--name takes 0 to max".
    std::optional<int> number(std::string_view name, int fallback, int max) const;
    // The index of the option's word among words (fallback when not given);
    // nullopt after the usage error "--name takes a, b or c".
    std::optional<size_t> choice(std::string_view name, std::initializer_list<std::string_view> words,
                                 size_t fallback) const;

private:
    const CliCommand& command_;
    Given given_;
    std::vector<std::string> operands_;
    bool json_;
};

// Writes a text that is the whole of a command's output (a help text, the
// version) to standard output: status 0 when all of it was taken, 1 when it
// could not be (a full disk, a closed pipe).
int writeStandardOutput(std::string_view text);

// Status 2, the message (one line) and the usage line on standard error: for
// arguments a command does not understand.
int cliUsageError(const CliCommand& command, const std::string& message);

// Parses a command's arguments. nullopt when the command is done, with its
// exit status: 0 after --help, 2 after a usage error.
std::optional<CliArgs> parseCliArgs(const CliCommand& command, const std::vector<std::string>& args, int& status);
