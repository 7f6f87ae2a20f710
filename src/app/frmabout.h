#pragma once
// The about window: product name, version, a few words on what Kelvane does, a
// small animated picture of a disk under a magnifier and a scrolling marquee.
// Both animations run on one timer and are painted here, on two placeholder
// areas of the window.

#include <QDialog>

class QTimer;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void timerTick();
    void paintPicture();
    void paintMarquee();

    QWidget* picture_ = nullptr;
    QWidget* marquee_ = nullptr;
    QTimer* timer_ = nullptr;
    int frame_ = 0;
};
