/*
 * Wraps a TrayIconHost it owns: the setters forward the picture, the shown state and the tip to
 * the host, and the host's activations pass through a single-shot timer before OnClick or
 * OnDblClick is emitted.
 */
#include "traymenu/tpgtrayicon95.h"

TPGTrayIcon95::TPGTrayIcon95(std::unique_ptr<TrayIconHost> host, int doubleClickMs, QObject* parent)
    : QObject(parent), host_(std::move(host))
{
    timer_.setSingleShot(true);
    timer_.setInterval(doubleClickMs);
    connect(&timer_, &QTimer::timeout, this, &TPGTrayIcon95::timerFired);
    connect(host_.get(), &TrayIconHost::activated, this, &TPGTrayIcon95::hostActivated);
}

void TPGTrayIcon95::setActive(bool on)
{
    // active_ records the request, so Active() answers without asking the host.
    active_ = on;
    host_->setShown(on);
}

void TPGTrayIcon95::setIcon(const QIcon& icon)
{
    host_->setPicture(icon);
}

void TPGTrayIcon95::setHint(const QString& hint)
{
    hint_ = hint;
    updateTip();
}

void TPGTrayIcon95::setShowHint(bool on)
{
    showHint_ = on;
    updateTip();
}

void TPGTrayIcon95::updateTip()
{
    // With the hint off the tip is emptied; otherwise a hint of 100 characters shows only its
    // first 63.
    host_->setTip(showHint_ ? hint_.left(kMaxHintLength) : QString());
}

void TPGTrayIcon95::hostActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::Context:
        doubleClicked_ = false;
        timer_.start();
        break;
    case QSystemTrayIcon::DoubleClick:
        doubleClicked_ = true;
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TPGTrayIcon95::timerFired()
{
    if (doubleClicked_)
        emit OnDblClick();
    else
        emit OnClick();
}
