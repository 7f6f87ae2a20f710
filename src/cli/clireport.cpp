#include "clireport.h"

#include "clijson.h"

#include "core/texthelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

CliReport::CliReport(const CliArgs& args) : command_(args.command().name), json_(args.json())
{}

void CliReport::error(const std::string& message)
{
    if (json_) {
        errors_.push_back(message);
        return;
    }
    // Rows written so far come first on a terminal that shows both.
    out_.flush();
    std::fprintf(stderr, "%s\n", message.c_str());
}

void CliReport::setStatus(std::string status)
{
    status_ = std::move(status);
    if (json_)
        writeHead();
}

void CliReport::commandError(const std::string& message)
{
    error(json_ ? message : "kelvane-cli " + std::string(command_) + ": " + message);
}

// The document is made by QJsonDocument with its rows left empty, then
// written around the rows, each a compact document of its own on its own
// line: a million rows need not be held as JSON values at once. Within a
// JSON text the sequence "rows":[] only stands for the key (a quotation
// mark inside a string is escaped), so the split is exact.
void CliReport::writeHead()
{
    QJsonArray errors;
    for (const std::string& e : errors_)
        errors.append(jsonText(e));
    const QJsonObject document{{QStringLiteral("command"), QString::fromLatin1(command_)},
                               {QStringLiteral("rows"), QJsonArray()},
                               {QStringLiteral("status"), jsonText(status_)},
                               {QStringLiteral("errors"), errors}};
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    const qsizetype rows = text.indexOf("\"rows\":[]") + 8;
    out_.append(std::string_view(text.constData(), static_cast<size_t>(rows)));
    tail_.assign(text.constData() + rows, static_cast<size_t>(text.size() - rows));
    out_.append(pending_);
    pending_ = std::string();
    headWritten_ = true;
}

void CliReport::jsonRow(const QJsonObject& row)
{
    const QByteArray text = QJsonDocument(row).toJson(QJsonDocument::Compact);
    std::string_view separator = firstRow_ ? "\n" : ",\n";
    firstRow_ = false;
    if (headWritten_) {
        out_.append(separator);
        out_.append(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    } else {
        pending_.append(separator);
        pending_.append(text.constData(), static_cast<size_t>(text.size()));
    }
}

int CliReport::finish(int status)
{
    if (json_) {
        if (!headWritten_)
            writeHead();
        if (!firstRow_)
            out_.append('\n');
        out_.append(tail_);
        out_.append('\n');
        return out_.flush() ? status : 1;
    }
    if (!out_.flush())
        status = 1;
    if (!status_.empty())
        std::fprintf(stderr, "%s\n", status_.c_str());
    for (const std::string& note : notes_)
        std::fprintf(stderr, "%s\n", note.c_str());
    return status;
}

int reportMisses(CliReport& report, const ReadMisses& misses)
{
    for (const ReadMisses::Miss& m : misses.named())
        report.fileError(m.path, ReadMisses::reason(m.error));
    if (misses.unnamed() > 0)
        report.commandError(FormatThousands(static_cast<std::int64_t>(misses.unnamed())) +
                            " more files or folders could not be read");
    return misses.empty() ? 0 : 1;
}
