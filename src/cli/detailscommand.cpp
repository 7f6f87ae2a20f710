// kelvane-cli details: the file details report, as the details window prints it.

#include "clicommand.h"
#include "clijson.h"
#include "clireport.h"

#include "inspect/detailsreport.h"
#include "platform/dirlist.h"

#include <QJsonArray>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int runDetails(const CliArgs& args);

const CliCommand command("details", "FILE",
                         "Print the details report of a file: name, type, size and clusters, dates, attributes and "
                         "version information, fields separated by tabs.",
                         {}, runDetails);

// The details as one JSON row: the window's texts, the size in bytes and
// the three times in ISO 8601 local time of the entry they describe.
QJsonObject detailsRow(const std::string& path, const DirEntry& entry, const FileDetails& details)
{
    QJsonObject row;
    putName(row, QStringLiteral("path"), path);
    putName(row, QStringLiteral("fileName"), details.fileName);
    row.insert(QStringLiteral("fileType"), jsonText(details.fileType));
    row.insert(QStringLiteral("folder"), details.folder);
    row.insert(QStringLiteral("size"), static_cast<qint64>(entry.size));
    row.insert(QStringLiteral("clusters"), jsonText(details.sizeK));
    row.insert(QStringLiteral("created"), isoDateTime(entry.creationTime));
    row.insert(QStringLiteral("modified"), isoDateTime(entry.writeTime));
    row.insert(QStringLiteral("accessed"), isoDateTime(entry.accessTime));
    QJsonArray attributes;
    for (const QString& word : QString::fromStdString(details.attributes).split(u' ', Qt::SkipEmptyParts))
        attributes.append(word);
    row.insert(QStringLiteral("attributes"), attributes);
    QJsonArray version;
    for (const std::string& line : details.versionLines)
        version.append(jsonText(line));
    row.insert(QStringLiteral("versionInfo"), version);
    return row;
}

int runDetails(const CliArgs& args)
{
    const std::vector<std::string>& files = args.operands();
    if (files.size() != 1)
        return cliUsageError(command, files.empty() ? "no file given" : "one file only");
    const std::string& path = files.front();
    CliReport report(args);
    // Looked up once: describing reads the file's version information,
    // which may change its access time.
    DirEntry entry;
    if (!lookupEntry(path, faAnyFile, entry)) {
        report.fileError(path, std::strerror(errno));
        return report.finish(1);
    }
    const FileDetails details = DescribeEntry(path, entry);
    if (report.json()) {
        report.jsonRow(detailsRow(path, entry, details));
        return report.finish(0);
    }
    // The report's lines as they are printed, their TABs included.
    for (const std::string& line : DetailsReportLines(path, details))
        std::printf("%s\n", line.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace
