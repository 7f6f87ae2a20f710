#pragma once
// What the tray icon needs from the notification area: QSystemTrayIcon in
// the program (SystemTrayHost), a recorder in tests and benchmarks
// (RecordingTrayHost). The host reports Qt's activation reasons as they
// come; TPGTrayIcon95 turns them into clicks.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class TrayIconHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a notification area is there to take the icon.
    virtual bool available() const = 0;
    virtual void setShown(bool shown) = 0;
    virtual void setPicture(const QIcon& icon) = 0;
    virtual void setTip(const QString& tip) = 0;

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
};

// The desktop's notification area. No context menu is ever given to the
// QSystemTrayIcon: the program shows its own menu on every click.
class SystemTrayHost : public TrayIconHost {
    Q_OBJECT
public:
    explicit SystemTrayHost(QObject* parent = nullptr);

    bool available() const override;
    void setShown(bool shown) override;
    void setPicture(const QIcon& icon) override;
    void setTip(const QString& tip) override;

private:
    QSystemTrayIcon* icon_;
};

// A notification area that records what it was given and lets the caller
// raise clicks.
class RecordingTrayHost : public TrayIconHost {
    Q_OBJECT
public:
    using TrayIconHost::TrayIconHost;

    bool available() const override { return available_; }
    void setShown(bool shown) override { shown_ = shown; }
    void setPicture(const QIcon& icon) override { picture_ = icon; }
    void setTip(const QString& tip) override { tip_ = tip; }

    void setAvailable(bool on) { available_ = on; }
    bool shown() const { return shown_; }
    const QIcon& picture() const { return picture_; }
    const QString& tip() const { return tip_; }
    void raise(QSystemTrayIcon::ActivationReason reason) { emit activated(reason); }

private:
    bool available_ = true;
    bool shown_ = false;
    QIcon picture_;
    QString tip_;
};
