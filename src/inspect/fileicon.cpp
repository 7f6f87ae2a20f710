/*
 * Supplies the 32-pixel picture shown for a file: a drawn folder for a directory, otherwise the
 * icon theme's icon for the file's MIME type, falling back to a drawn blank sheet. The two drawn
 * pictures need no image files, and each is painted on a fresh transparent canvas.
 */
#include "fileicon.h"

#include "platform/dirlist.h"

#include <QFile>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSide = 32;

QPixmap canvas()
{
    QPixmap pixmap(kSide, kSide);
    // Transparent fill lets only the drawn shape show against any background.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon directoryIcon()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 96, 0), 1));
    // The tab, then the folder's body in front of it.
    p.setBrush(QColor(232, 192, 64));
    // Half-pixel coordinates place one-pixel pen lines on pixel centres, so antialiasing draws
    // them sharp. The tab spans y 6.5 to 11.5 and the body starts at 9.5, so the body covers the
    // tab's lower edge.
    p.drawRoundedRect(QRectF(3.5, 6.5, 11, 5), 1.5, 1.5);
    p.setBrush(QColor(255, 216, 96));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 18), 2, 2);
    return QIcon(pixmap);
}

QIcon noIcon()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // A sheet with its top right corner folded down.
    QPainterPath sheet;
    sheet.moveTo(6.5, 2.5);
    sheet.lineTo(19.5, 2.5);
    sheet.lineTo(25.5, 8.5);
    sheet.lineTo(25.5, 29.5);
    sheet.lineTo(6.5, 29.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    // The fold triangle is drawn after the sheet so its grey covers the sheet's corner.
    p.setBrush(QColor(208, 208, 208));
    QPainterPath fold;
    fold.moveTo(19.5, 2.5);
    fold.lineTo(19.5, 8.5);
    fold.lineTo(25.5, 8.5);
    fold.closeSubpath();
    p.drawPath(fold);
    return QIcon(pixmap);
}

void FileIcon(const std::string& path, QIcon& icon)
{
    DirEntry entry;
    // A failed lookup is not an error here; it falls through to the type guessed from the name.
    if (lookupEntry(path, faAnyFile, entry) && (entry.attr & faDirectory)) {
        icon = directoryIcon();
        return;
    }
    // decodeName turns the byte path into a QString using the local file-name encoding.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)));
    icon = QIcon::fromTheme(type.iconName());
    // Tries the exact type's icon, then its generic group, then the program's own blank sheet, so
    // icon is never left null.
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = noIcon();
}
