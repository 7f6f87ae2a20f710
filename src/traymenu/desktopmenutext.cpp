/*
 * Turns a desktop file name or a drive's free space into the text of a menu entry.
 */
#include "traymenu/desktopmenutext.h"

QString DesktopCaption(std::string_view fileName)
{
    // Without a dot, find gives npos and substr keeps the whole name.
    const std::string_view stem = fileName.substr(0, fileName.find('.'));
    QString caption = QString::fromUtf8(stem.data(), static_cast<qsizetype>(stem.size()));
    for (QChar& c : caption)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

std::string DriveCaption(std::string_view entryText, FileSize freeBytes)
{
    // 523,999,999 free bytes show as 523; the division truncates.
    const FileSize megabytes = freeBytes < 0 ? 0 : freeBytes / 1000000;
    return std::string(entryText.substr(0, 2)) + "  " + std::to_string(megabytes) + "MB";
}
