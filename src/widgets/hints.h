#pragma once
// The program-wide look of hints (tool tips): shown in every window, on a
// yellow (255, 255, 0) background, after 1000 ms. The launcher applies it
// when it is first shown.

class QApplication;

void applyHintSettings(QApplication& app);
