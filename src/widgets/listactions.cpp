#include "listactions.h"

#include "drivechecklist.h"
#include "messages.h"
#include "qttext.h"

#include "core/stamps.h"
#include "platform/asciicase.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

std::string TickedDriveLetters(const DriveCheckList& drives, bool upperCase)
{
    std::string letters;
    for (int i = 0; i < drives.count(); ++i) {
        const std::string entry = drives.itemText(i);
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
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    QGuiApplication::clipboard()->setText(toQt(text));
}

bool ListedFileExists(const std::string& path)
{
    DirEntry entry;
    return lookupEntry(path, faAnyFile & ~faDirectory, entry);
}

void RunListedFile(const std::string& path)
{
    if (ListedFileExists(path) && openWithDesktop(path) <= 32)
        ShowErrorBox("Couldn't run " + path);
}

namespace {

// 28 December 2099, 22:58:58 as a packed stamp: two digits in every field.
constexpr PackedStamp kWidestStamp = ((((2099 - 1980) << 9) | (12 << 5) | 28) << 16) | (22 << 11) | (58 << 5) | 29;

} // namespace

int ValueColumnWidth(const QWidget& grid, const std::vector<std::string>& widest)
{
    const QFontMetrics metrics(grid.font());
    int width = 0;
    for (const std::string& text : widest)
        width = std::max(width, metrics.horizontalAdvance(toQt(text)));
    return width + 8; // 2 pixels inside each edge, the grid line, and air
}

std::string WidestDateText()
{
    return StampDateText(kWidestStamp);
}

std::string WidestTimeText()
{
    return StampTimeText(kWidestStamp);
}
