/*
 * Draws text lines and images onto a QPrinter through a painter that exists from begin() until
 * end(). Calls made before begin() return false, and so does any call whose page break fails. y_
 * holds the top of the next line in device pixels. pageUsed_ delays page breaks, so a new page
 * starts only when output is about to go on a page that already holds something.
 */
#include "devicetextprinter.h"
#include "qttext.h"

#include <QFontMetrics>
#include <QPrinter>

DeviceTextPrinter::DeviceTextPrinter(QPrinter& printer) : printer_(printer)
{}

DeviceTextPrinter::~DeviceTextPrinter()
{
    // Closes any job still open; the result of end() is lost here.
    DeviceTextPrinter::end();
}

double DeviceTextPrinter::lineWidthPoints() const
{
    return printer_.pageLayout().paintRect(QPageLayout::Point).width();
}

bool DeviceTextPrinter::begin(const QFont& font)
{
    // A job left open is closed first, so each begin() starts with a fresh painter.
    end();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        return false;
    }
    // Point sizes follow the printer's resolution, not the screen's.
    painter_->setFont(QFont(font, &printer_));
    const QFontMetrics metrics = painter_->fontMetrics();
    lineHeight_ = metrics.lineSpacing();
    ascent_ = metrics.ascent();
    y_ = 0;
    pageUsed_ = false;
    return true;
}

bool DeviceTextPrinter::newPage()
{
    if (!printer_.newPage())
        return false;
    y_ = 0;
    pageUsed_ = false;
    return true;
}

bool DeviceTextPrinter::writeLine(std::string_view line)
{
    if (!painter_)
        return false;
    const int pageHeight = printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
    // A line that would pass the page's bottom moves to a new page only if this page already holds
    // output, so a page's first line is drawn even when it is taller than the page.
    if (pageUsed_ && y_ + lineHeight_ > pageHeight && !newPage())
        return false;
    painter_->drawText(0, y_ + ascent_, toQt(line));
    y_ += lineHeight_;
    pageUsed_ = true;
    return true;
}

bool DeviceTextPrinter::printImage(const QImage& image)
{
    if (!painter_)
        return false;
    if (pageUsed_ && !newPage())
        return false;
    const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter_->drawImage(QRect(QPoint(0, 0), size), image);
    pageUsed_ = true;
    y_ = page.height();
    return true;
}

bool DeviceTextPrinter::end()
{
    if (!painter_)
        return true;
    const bool ok = painter_->end();
    painter_.reset();
    return ok;
}
