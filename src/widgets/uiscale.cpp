/*
 * Turns design pixels into screen pixels from the primary screen's dpi and the application font's
 * measured mean letter width. The width is cached per font key; px() rounds a design size times
 * both factors, and size(), rect() and margins() apply px() to each part.
 */
#include "uiscale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <cmath>

namespace {

constexpr double kDesignCharWidth = 6.0;
constexpr double kDesignDpi = 96.0;

double averageCharWidth()
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Measured once per font: layouts ask many times while they resize.
    static QString fontKey;
    static double width = kDesignCharWidth;
    const QFont font = QApplication::font();
    if (font.key() != fontKey) {
        fontKey = font.key();
        width = QFontMetricsF(font).horizontalAdvance(letters) / static_cast<double>(letters.size());
        // A font with no advances (or a NaN result) falls back to the design width, so every
        // factor stays positive.
        if (!(width > 0))
            width = kDesignCharWidth;
    }
    return width;
}

} // namespace

double UiScale::screenFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / kDesignDpi : 1.0;
}

double UiScale::fontFactor()
{
    return averageCharWidth() / (kDesignCharWidth * screenFactor());
}

double UiScale::factor()
{
    return screenFactor() * fontFactor();
}

int UiScale::px(int designPx)
{
    // Halves round away from zero: at a factor of 1.25, px(10) = 12.5, which becomes 13.
    return static_cast<int>(std::lround(designPx * factor()));
}

QSize UiScale::size(int designWidth, int designHeight)
{
    return {px(designWidth), px(designHeight)};
}

QRect UiScale::rect(int designX, int designY, int designWidth, int designHeight)
{
    return {px(designX), px(designY), px(designWidth), px(designHeight)};
}

QMargins UiScale::margins(int left, int top, int right, int bottom)
{
    return {px(left), px(top), px(right), px(bottom)};
}
