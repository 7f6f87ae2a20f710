/*
 * Forwards QSystemTrayIcon's activations unchanged through the host's own signal and passes the
 * shown state, picture and tip straight to the icon, which the host owns as its child.
 */
#include "traymenu/trayiconhost.h"

SystemTrayHost::SystemTrayHost(QObject* parent) : TrayIconHost(parent), icon_(new QSystemTrayIcon(this))
{
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIconHost::activated);
}

bool SystemTrayHost::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayHost::setShown(bool shown)
{
    icon_->setVisible(shown);
}

void SystemTrayHost::setPicture(const QIcon& icon)
{
    icon_->setIcon(icon);
}

void SystemTrayHost::setTip(const QString& tip)
{
    icon_->setToolTip(tip);
}
