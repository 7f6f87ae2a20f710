/*
 * Free functions the list windows call with their own grid, drive list and marks; none of them
 * keeps state between calls. Text goes to the clipboard through Qt, and files are opened through
 * the platform layer. A failure to open is reported in the standard error box.
 */
#include "listactions.h"

#include "core/markedfiles.h"
#include "drivechecklist.h"
#include "messages.h"
#include "qttext.h"
#include "stringgrid.h"

#include "platform/asciicase.h"
#include "platform/desktopopen.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"

#include <QClipboard>
#include <QGuiApplication>

std::string TickedDriveLetters(const DriveCheckList& drives, bool upperCase)
{
    std::string letters;
    for (int i = 0; i < drives.count(); ++i) {
        const std::string entry = drives.itemText(i);
        // Only the first character of a ticked, non-empty entry is used; unticked or empty entries
        // add nothing.
        if (drives.checked(i) && !entry.empty()) {
            letters += upperCase ? upperAscii(entry.front()) : entry.front();
            letters += ' ';
        }
    }
    return letters;
}

void CopyLinesToClipboard(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The separator goes before every line but the first, so there is no trailing CR LF, and
        // an empty list puts empty text on the clipboard.
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    QGuiApplication::clipboard()->setText(toQt(text));
}

bool ListedFileExists(const std::string& path)
{
    DirEntry entry;
    // The attribute mask leaves out folders, so a folder with that name does not count.
    return lookupEntry(path, faAnyFile & ~faDirectory, entry);
}

void RunListedFile(const std::string& path)
{
    // The error box appears only when the file exists and the open call's result is 32 or less.
    if (ListedFileExists(path) && openWithDesktop(path) <= 32)
        ShowErrorBox("Couldn't run " + path);
}

void MarkAllRows(StringGrid& grid, int col, int lastRow, MarkedFiles& marks,
                 const std::function<ListedFile(int row)>& fileOf)
{
    std::vector<ListedFile> files;
    // A negative lastRow reserves nothing, and the loop then runs zero times.
    files.reserve(static_cast<size_t>(std::max(lastRow, 0)));
    for (int row = 1; row <= lastRow; ++row) {
        grid.model().setMarked(col, row, true);
        files.push_back(fileOf(row));
    }
    // Repainting and adding the marks happen once, after every row is set.
    grid.refresh();
    marks.mark(std::move(files));
}
