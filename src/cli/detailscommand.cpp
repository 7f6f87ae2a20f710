// kelvane-cli details: the file details report, as the details window prints it.

#include "clicommand.h"

#include "inspect/detailsreport.h"

#include <cstdio>

namespace {

int runDetails(const CliArgs& args);

const CliCommand command("details", "FILE",
                         "Print the details report of a file: name, type, size and clusters, dates, attributes and "
                         "version information, fields separated by tabs.",
                         {}, runDetails);

int runDetails(const CliArgs& args)
{
    const std::vector<std::string>& files = args.operands();
    if (files.size() != 1)
        return cliUsageError(command, files.empty() ? "no file given" : "one file only");
    const std::string& path = files.front();
    const FileDetails details = ReadFileDetails(path);
    if (!details.found) {
        std::fprintf(stderr, "kelvane-cli details: %s: %s\n", path.c_str(), details.error.c_str());
        return 1;
    }
    for (const std::string& line : DetailsReportLines(path, details))
        std::printf("%s\n", line.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace
