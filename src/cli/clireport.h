#pragma once
// What a command writes. As text: the rows on standard output, cells joined
// by TAB with each control character in a cell (a TAB or a line break in a
// name) as "?", so a row keeps its cells and its one line; messages on
// standard error as they come, the status after the rows. With --json: one
// document on standard output, {"command", "rows", "status", "errors"}, and
// nothing on standard error but the progress line of a terminal.

#include "clicommand.h"
#include "outputbuffer.h"
#include "progressline.h"

#include "core/readmisses.h"

#include <QJsonObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CliReport {
public:
    explicit CliReport(const CliArgs& args);
    CliReport(const CliReport&) = delete;
    CliReport& operator=(const CliReport&) = delete;

    bool json() const { return json_; }

    // A message (a folder that cannot be opened, a file that cannot be
    // read): a line on standard error, or one of "errors".
    void error(const std::string& message);
    // The status text: standard error after the rows, or "status". With
    // --json, rows given before it wait in memory and rows after it stream
    // out, so a scan sets it once its messages are known and before its
    // rows, and gives no message after it.
    void setStatus(std::string status);
    // A line only the text output has, after the status ("No files found.":
    // the JSON rows say it).
    void textNote(std::string note) { notes_.push_back(std::move(note)); }

    // A message of the command: "kelvane-cli COMMAND: MESSAGE" on standard
    // error, as it stands in "errors".
    void commandError(const std::string& message);
    // A file's message: "PATH: MESSAGE" as a message of the command.
    void fileError(const std::string& path, const std::string& message) { commandError(path + ": " + message); }

    // A row of text cells, joined by separator.
    template <typename Cells> void textRow(const Cells& cells, size_t count, std::string_view separator = "\t")
    {
        out_.appendRow(cells, count, separator);
    }
    // Rows made with AppendTextRow, as they are.
    void textRows(std::string_view rows) { out_.append(rows); }
    // A row of the JSON document.
    void jsonRow(const QJsonObject& row);

    // Writes what is still to write; the exit status, 1 when standard
    // output could not take everything.
    int finish(int status);

private:
    void writeHead();

    const char* command_;
    bool json_;
    OutputBuffer out_;
    std::string status_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
    std::string pending_; // JSON rows before the head is written
    std::string tail_;    // of the JSON document, once its head is written
    bool headWritten_ = false;
    bool firstRow_ = true;
};

// Names what a scan could not read, each as a file's message "PATH:
// REASON" (past the first ReadMisses::kNamed, how many more); the status:
// 1 when anything was missed, else 0.
int reportMisses(CliReport& report, const ReadMisses& misses);

// Walks each folder as a drive's root is walked, showing the progress line:
// a folder that cannot be opened is reported ("Can't open drive X") and
// makes the status 1. What could not be read below the roots is the scan's
// misses(), for reportMisses once the scan is done. found: how many files
// the scan has listed so far (empty: the line shows none).
template <typename Scan>
int scanFolders(Scan& scan, const std::vector<std::string>& folders, CliReport& report,
                const std::function<std::int64_t()>& found)
{
    ProgressLine progress("folders", found ? "files found" : nullptr);
    if (progress.active()) {
        scan.setFolderCallback([&](const std::string& name) { progress.folderStarted(name); });
        scan.setPumpCallback([&] { progress.update(found ? found() : 0); });
    }
    int status = 0;
    for (const std::string& folder : folders) {
        if (!scan.scanRoot(folder)) {
            progress.erase();
            report.error("Can't open drive " + folder);
            status = 1;
        }
    }
    progress.erase();
    scan.setFolderCallback({});
    scan.setPumpCallback({});
    return status;
}
