// kelvane-cli strings: the readable runs of a file, exactly the lines of the
// file viewer's strings view.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "core/extractstrings.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The viewer's run lengths: more than 5 and at most 101 characters.
constexpr int kMinRun = 5;
constexpr int kMaxRun = 100;

int runStrings(const CliArgs& args);

const CliCommand command("strings", "FILE", "Print the readable runs of a file, as the file viewer's strings view.", {},
                         runStrings);

int runStrings(const CliArgs& args)
{
    const std::vector<std::string>& files = args.operands();
    if (files.size() != 1)
        return cliUsageError(command, files.empty() ? "no file given" : "exactly one file expected");
    CliReport report(args);
    try {
        // In JSON each run is a row {"text": ...}, flagged "textEscaped"
        // where a byte was not UTF-8.
        const ExtractResult result = ExtractStrings(files[0], kMinRun, kMaxRun, [&](std::string_view line) {
            if (report.json()) {
                QJsonObject row;
                putName(row, QStringLiteral("text"), line, QStringLiteral("textEscaped"));
                report.jsonRow(row);
            } else if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
                       std::fputc('\n', stdout) == EOF) {
                throw std::runtime_error("Could not write to standard output");
            }
        });
        if (!report.json() && std::fflush(stdout) != 0)
            throw std::runtime_error("Could not write to standard output");
        if (!result.ok) {
            report.commandError(result.message);
            return report.finish(1);
        }
    } catch (const std::exception& e) {
        report.commandError(e.what());
        return report.finish(1);
    }
    return report.finish(0);
}

} // namespace
