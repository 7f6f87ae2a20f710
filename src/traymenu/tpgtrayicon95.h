#pragma once
// The notification-area icon: its picture, its hint and whether it is in
// the notification area, and the click detection that turns the host's
// activations into one OnClick or one OnDblClick per gesture.
//
// A left press arrives as Trigger, a right press as Context, a left double
// click as DoubleClick after a Trigger. A press clears the double-click flag
// and (re)starts a single-shot timer of the double-click time; DoubleClick
// sets the flag; when the timer fires, OnDblClick when the flag is set, else
// OnClick. So a double click opens the menu once, after the double-click
// time. A middle click does nothing.

#include "traymenu/trayiconhost.h"

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <memory>

class TPGTrayIcon95 : public QObject {
    Q_OBJECT
public:
    // The tip holds at most this many characters.
    static constexpr int kMaxHintLength = 63;

    TPGTrayIcon95(std::unique_ptr<TrayIconHost> host, int doubleClickMs, QObject* parent = nullptr);

    bool Active() const { return active_; }
    void setActive(bool on);
    void setIcon(const QIcon& icon);
    void setHint(const QString& hint);
    void setShowHint(bool on);

    TrayIconHost& host() { return *host_; }

signals:
    void OnClick();
    void OnDblClick();

private:
    void hostActivated(QSystemTrayIcon::ActivationReason reason);
    void timerFired();
    void updateTip();

    std::unique_ptr<TrayIconHost> host_;
    QTimer timer_;
    bool active_ = false;
    bool doubleClicked_ = false;
    QString hint_;
    bool showHint_ = true;
};
