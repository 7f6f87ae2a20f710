/*
 * Lays out a row of button places from scaled design measures and raises a window's least width to
 * fit the row.
 */
#include "buttonrow.h"

#include "uiscale.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

int LayOutButtonRow(const std::vector<std::vector<QPushButton*>>& places, const ButtonRowDesign& design)
{
    int x = UiScale::px(design.left);
    const int y = UiScale::px(design.top);
    const int h = UiScale::px(design.height);
    const int gap = UiScale::px(design.gap);
    for (const auto& buttons : places) {
        int w = UiScale::px(design.width);
        for (const QPushButton* b : buttons)
            w = std::max(w, b->sizeHint().width());
        for (QPushButton* b : buttons)
            b->setGeometry(x, y, w, h);
        x += w + gap;
    }
    return x;
}

void KeepWideEnough(QWidget& window, int width)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a width of 1024 is assumed.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    window.setMinimumWidth(std::max(window.minimumWidth(), std::min(width, screenWidth - 10)));
}
