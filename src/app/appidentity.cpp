/*
 * Sets the name, version and desktop file name that Qt reports for the program.
 */
#include "app/appidentity.h"

#include <QGuiApplication>

void SetApplicationIdentity()
{
    QGuiApplication::setApplicationName(QStringLiteral("kelvane"));
    QGuiApplication::setApplicationVersion(QStringLiteral("2.7"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
}
