/*
 * Keeps a window alive during a scan run on the user-interface thread. begin installs an
 * application-wide filter that swallows tooltip events for the window and its children; pump shows
 * the folder and processes events at most every 30 ms; end removes the filter. hintsOff_ keeps a
 * repeated begin from installing the filter twice.
 */
#include "scanpump.h"

#include "qttext.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QToolTip>

namespace {

constexpr int kPumpIntervalMs = 30;

} // namespace

ScanPump::ScanPump(QWidget* window, QLabel* status) : QObject(window), window_(window), status_(status)
{}

void ScanPump::begin()
{
    folder_.clear();
    // An invalid clock lets the first pump after begin run at once.
    clock_.invalidate();
    if (!hintsOff_) {
        hintsOff_ = true;
        QToolTip::hideText();
        qApp->installEventFilter(this);
    }
}

void ScanPump::end()
{
    if (hintsOff_) {
        hintsOff_ = false;
        qApp->removeEventFilter(this);
    }
}

void ScanPump::pump()
{
    if (clock_.isValid() && clock_.elapsed() < kPumpIntervalMs)
        return;
    showFolder();
    QCoreApplication::processEvents();
    clock_.start();
}

void ScanPump::showFolder()
{
    status_->setText(toQt(folder_));
}

bool ScanPump::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType() &&
        (watched == window_ || window_->isAncestorOf(static_cast<QWidget*>(watched))))
        return true;
    return QObject::eventFilter(watched, event);
}
