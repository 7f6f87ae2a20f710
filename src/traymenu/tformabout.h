#pragma once
// Trayline32's about window: a fixed grey dialog centred on the screen, a
// yellow text area that begins "Trayline32  v1.1", and "&OK" to close it.

#include <QDialog>

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
};
