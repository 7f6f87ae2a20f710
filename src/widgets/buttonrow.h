#pragma once
// The row of push buttons along the bottom of a list window's search panel:
// from the left, a fixed gap apart, each at least its design width and as
// wide as its caption needs. Buttons that share one place ("&Abort" stands
// where "&Mark" does, as only one of them is ever shown) take the width of
// the widest of them.

#include <vector>

class QPushButton;
class QWidget;

struct ButtonRowDesign {
    int left;   // design pixels from the panel's left edge to the first button
    int top;    // design pixels from the panel's top
    int width;  // the least design width of a button
    int height; // design height of every button
    int gap;    // design pixels between two places
};

// Places the buttons and returns the row's right edge in pixels (the last
// place's right edge plus one gap), hidden buttons included, so that the
// window can be kept wide enough for the whole row whichever are shown.
int LayOutButtonRow(const std::vector<std::vector<QPushButton*>>& places, const ButtonRowDesign& design);

// Makes the window's least width at least width pixels, as far as the
// primary screen allows (10 pixels less than its available width).
void KeepWideEnough(QWidget& window, int width);
