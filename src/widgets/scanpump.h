#pragma once
// What a window does for a scan that walks on its user-interface thread:
// lets pending events run, at most every 30 ms (often enough for repainting
// and "&Abort", rarely enough to cost nothing per file), shows the folder
// being walked in the status line when it does, and keeps hints away while
// the scan runs, since the controls under the mouse change state.

#include <QElapsedTimer>
#include <QObject>
#include <string>

class QLabel;
class QWidget;

class ScanPump : public QObject {
    Q_OBJECT
public:
    // window: whose hints are kept away; status: where the folder is shown.
    ScanPump(QWidget* window, QLabel* status);

    // Before a scan: hints off, the folder forgotten, the clock restarted.
    void begin();
    // After it: hints back.
    void end();
    void setFolder(const std::string& folder) { folder_ = folder; }
    // Lets events run when 30 ms have passed since the last time.
    void pump();
    // Shows the last folder walked now.
    void showFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QLabel* status_;
    std::string folder_;
    QElapsedTimer clock_;
    bool hintsOff_ = false;
};
