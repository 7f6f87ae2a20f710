#include "markpicture.h"

#include <QPainter>
#include <QPen>

QColor markTransparentColor()
{
    return QColor(128, 0, 128);
}

QImage markBitmap()
{
    QImage image(MarkPictureSize, MarkPictureSize, QImage::Format_RGB32);
    image.fill(markTransparentColor());
    // A red cross with a dark rim: "this file goes". Drawn without
    // antialiasing so that no edge pixel is a blend with the purple.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(64, 0, 0), 4, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
    return image;
}

const QImage& markPicture()
{
    static const QImage picture = [] {
        QImage image = markBitmap().convertToFormat(QImage::Format_ARGB32);
        const QRgb purple = markTransparentColor().rgb();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == purple)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        return image;
    }();
    return picture;
}
