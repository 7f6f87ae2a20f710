// Command lines of kelvane-cli's commands: parsed by QCommandLineParser, with
// the messages and help texts of the tool.

#include "clicommand.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

std::vector<const CliCommand*>& registry()
{
    // A function-local static is constructed on first use, so static CliCommand objects in other
    // files can register in their constructors whatever order those statics are initialized in.
    static std::vector<const CliCommand*> commands;
    return commands;
}

// allOptions appends this option and --help to every command's list, so each command accepts them
// without declaring them.
const CliOption kJsonOption{"json", nullptr,
                            "Write one JSON document to standard output instead of the text rows: the rows, the "
                            "status text and the errors."};
const CliOption kHelpOption{"help", nullptr, "Show this help."};

// Arguments pass through the parser as Latin-1: one character per byte, so
// a value or a name that is not UTF-8 comes back byte for byte.
QString fromBytes(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toBytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

// One-letter names get a single dash and longer ones two: "h" gives "-h" and "types" gives
// "--types".
std::string dashed(std::string_view name)
{
    return (name.size() == 1 ? "-" : "--") + std::string(name);
}

// The text wrapped to lines of at most width characters, each after indent
// blanks but the first, which continues the current line.
void appendWrapped(std::string& out, std::string_view text, size_t indent, size_t width)
{
    // The column starts at indent because the caller has already filled that many columns, for
    // example with a padded option label.
    size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // A word that would pass the width goes to a new indented line, unless it is the first on
        // its line. A word longer than the width is therefore written whole rather than wrapped
        // forever. At width 79 and column 75, a 10-letter word needs 75+1+10=86 columns and moves
        // to the next line.
        if (!lineStart && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    out += '\n';
}

// Whether the command's option takes a value; nullopt when it has no such
// option.
std::optional<bool> optionTakesValue(const CliCommand& command, std::string_view name)
{
    for (const CliOption& o : command.allOptions())
        if (name == o.name)
            return o.valueName != nullptr;
    return std::nullopt;
}

// Why QCommandLineParser refused the arguments, naming the option as
// typed: an unknown option, a value missing at the end, or a value given
// to a switch ("--larger=5").
std::string parseError(const QCommandLineParser& parser, const CliCommand& command,
                       const std::vector<std::string>& args)
{
    // An unknown option is named by the first unknown name the parser reports, with its dashes put
    // back.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return "unknown option " + dashed(toBytes(unknown.first()));
    // This second pass over the raw arguments finds value errors and names the option as typed;
    // the parser's own error text is the fallback.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--" every argument is an operand, so none of them is checked as an option.
        if (a == "--")
            break;
        // Only long options are checked. The size test skips "--" itself and single-dash forms
        // such as "-h".
        if (a.size() < 3 || a.compare(0, 2, "--") != 0)
            continue;
        const size_t equals = a.find('=');
        // The name is the text between "--" and any "=": "--larger=5" gives "larger". Names the
        // command doesn't know give nullopt and are skipped.
        const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::optional<bool> takesValue = optionTakesValue(command, name);
        if (takesValue && !*takesValue && equals != std::string::npos)
            return "--" + name + " takes no value";
        if (takesValue && *takesValue && equals == std::string::npos) {
            // The option is the last argument, so no value follows it.
            if (i + 1 == args.size())
                return "--" + name + " needs a value";
            ++i; // the value, whatever it looks like
        }
    }
    return toBytes(parser.errorText());
}

} // namespace

CliCommand::CliCommand(const char* n, const char* u, const char* s, std::vector<CliOption> o, Handler h)
    : name(n), usage(u), summary(s), options(std::move(o)), handler(h)
{
    // Each static CliCommand adds itself here when it is constructed, which is how all() lists
    // every command.
    registry().push_back(this);
}

const std::vector<const CliCommand*>& CliCommand::all()
{
    return registry();
}

std::vector<CliOption> CliCommand::allOptions() const
{
    // The command's own options come first, then --json and --help, which is also the order --help
    // prints.
    std::vector<CliOption> list = options;
    list.push_back(kJsonOption);
    list.push_back(kHelpOption);
    return list;
}

std::string CliCommand::helpText() const
{
    constexpr size_t kWidth = 79;
    // An empty usage string adds no blank after the command name.
    std::string out = "Usage: kelvane-cli " + std::string(name) + (*usage ? " " : "") + usage + "\n";
    appendWrapped(out, summary, 0, kWidth);
    out += "\nOptions:\n";
    const std::vector<CliOption> list = allOptions();
    const auto label = [](const CliOption& o) {
        std::string text = o.name == kHelpOption.name ? "  -h, --help" : "  --" + std::string(o.name);
        if (o.valueName)
            text += " " + std::string(o.valueName);
        return text;
    };
    // Descriptions start two blanks after the widest label. For example, "  --types P;P..." is 16
    // characters, so if it is the widest label every description starts at column 18.
    size_t column = 0;
    for (const CliOption& o : list)
        column = std::max(column, label(o).size() + 2);
    for (const CliOption& o : list) {
        std::string text = label(o);
        // The label is padded out to that column, and appendWrapped continues the description on
        // the same line and indents its follow-on lines to match.
        text.append(column - text.size(), ' ');
        out += text;
        std::string description = o.description;
        if (o.defaultText)
            description += " (default: " + std::string(o.defaultText) + ")";
        appendWrapped(out, description, column, kWidth);
    }
    return out;
}

CliArgs::CliArgs(const CliCommand& command, Given given, std::vector<std::string> operands, bool json)
    : command_(command), given_(std::move(given)), operands_(std::move(operands)), json_(json)
{}

bool CliArgs::isSet(std::string_view name) const
{
    return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == name; });
}

std::optional<std::string> CliArgs::value(std::string_view name) const
{
    // Searching from the back gives the value given last: "--types a --types b" yields "b".
    for (auto it = given_.rbegin(); it != given_.rend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

std::string_view CliArgs::lastOf(std::initializer_list<std::string_view> names) const
{
    // Scanning from the back, the first entry that matches any of the names decides. An empty view
    // means none of them was given.
    for (auto it = given_.rbegin(); it != given_.rend(); ++it)
        for (const std::string_view name : names)
            if (it->first == name)
                return name;
    return {};
}

std::optional<int> CliArgs::number(std::string_view name, int fallback, int max) const
{
    const std::optional<std::string> text = value(name);
    if (!text)
        return fallback;
    int n = 0;
    const char* end = text->data() + text->size();
    // ptr == end rejects trailing text such as "5x". from_chars also rejects a leading '+' or
    // blank and reports overflow as an error. With max 10, "12" fails the range test and prints
    // "--NAME takes 0 to 10".
    const auto [ptr, ec] = std::from_chars(text->data(), end, n);
    if (ec == std::errc() && ptr == end && n >= 0 && n <= max)
        return n;
    cliUsageError(command_, dashed(name) + " takes 0 to " + std::to_string(max));
    return std::nullopt;
}

std::optional<size_t> CliArgs::choice(std::string_view name, std::initializer_list<std::string_view> words,
                                      size_t fallback) const
{
    const std::optional<std::string> text = value(name);
    if (!text)
        return fallback;
    size_t index = 0;
    std::string list;
    // The word list for the error message is built while searching: for a, b, c the separators are
    // "", ", " and " or ", giving "a, b or c".
    for (const std::string_view word : words) {
        if (word == *text)
            return index;
        list += index == 0 ? "" : index + 1 == words.size() ? " or " : ", ";
        list += word;
        ++index;
    }
    cliUsageError(command_, dashed(name) + " takes " + list);
    return std::nullopt;
}

int writeStandardOutput(std::string_view text)
{
    // The flush result is checked as well, so output stuck in the buffer because it could not be
    // written also gives status 1.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

int cliUsageError(const CliCommand& command, const std::string& message)
{
    // An empty message prints only the usage line.
    if (!message.empty())
        std::fprintf(stderr, "kelvane-cli %s: %s\n", command.name, message.c_str());
    std::fprintf(stderr, "Usage: kelvane-cli %s %s\n", command.name, command.usage);
    return 2;
}

std::optional<CliArgs> parseCliArgs(const CliCommand& command, const std::vector<std::string>& args, int& status)
{
    QCommandLineParser parser;
    for (const CliOption& o : command.allOptions()) {
        QStringList names{QString::fromLatin1(o.name)};
        if (o.name == kHelpOption.name)
            names.prepend(QStringLiteral("h"));
        // An option with a value name is registered as taking a value; without one it is a switch.
        parser.addOption(o.valueName ? QCommandLineOption(names, {}, QString::fromLatin1(o.valueName))
                                     : QCommandLineOption(names));
    }
    // The parser treats the first element as the program name, so one is put before the arguments.
    QStringList list{QStringLiteral("kelvane-cli")};
    for (const std::string& a : args)
        list << fromBytes(a);
    // parse() returns false on an error without exiting the program, which lets the error be
    // reported through cliUsageError with status 2.
    if (!parser.parse(list)) {
        status = cliUsageError(command, parseError(parser, command, args));
        return std::nullopt;
    }
    if (parser.isSet(QString::fromLatin1(kHelpOption.name))) {
        // --help is answered only after a successful parse, and the returned status is that of the
        // write.
        status = writeStandardOutput(command.helpText());
        return std::nullopt;
    }
    // Each option found with its value, in command-line order: the k-th
    // time a name is found it holds the k-th of its values.
    CliArgs::Given given;
    std::vector<std::pair<QString, qsizetype>> seen;
    // optionNames lists each occurrence in command-line order, repeats included. values(name)
    // holds that name's values in the same order, and a switch has none, so it gets "". "--types a
    // --json --types b" gives (types,a), (json,""), (types,b).
    for (const QString& name : parser.optionNames()) {
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == name; });
        if (it == seen.end())
            it = seen.insert(seen.end(), {name, 0});
        const QStringList values = parser.values(name);
        given.emplace_back(toBytes(name), it->second < values.size() ? toBytes(values[it->second]) : std::string());
        ++it->second;
    }
    std::vector<std::string> operands;
    for (const QString& operand : parser.positionalArguments())
        operands.push_back(toBytes(operand));
    const bool json = parser.isSet(QString::fromLatin1(kJsonOption.name));
    return CliArgs(command, std::move(given), std::move(operands), json);
}
