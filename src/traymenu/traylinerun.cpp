/*
 * Runs the program: it sets the application's identity, waits for a notification area, then builds
 * the main form, finishes its start and runs Qt's event loop until quit is called.
 */
#include "traymenu/traylinerun.h"

#include "traymenu/tform1.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

const char* const kNoTrayMessage =
    "Trayline32 needs a system tray (the notification area of a desktop panel), and none is running.";

bool WaitForTray(const TrayIconHost& host, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    while (!host.available()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop pause;
        // Each pause lasts at most 100 ms and never past the deadline, so a 5000 ms wait checks
        // the host about 50 times while events keep running.
        QTimer::singleShot(std::min<qint64>(100, deadline.remainingTime()), &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

int RunTrayline(TraySeams seams)
{
    QGuiApplication::setApplicationName(QStringLiteral("Trayline32"));
    QGuiApplication::setDesktopFileName(QStringLiteral("trayline32"));
    // The program has no window of its own: closing the about window or a
    // box must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    if (!WaitForTray(*seams.icon, seams.trayWait)) {
        std::fprintf(stderr, "%s\n", kNoTrayMessage);
        ShowErrorBox(kNoTrayMessage);
        return 1;
    }
    // The form lives on the stack for the whole event loop and is destroyed after exec returns.
    TForm1 form(std::move(seams));
    form.FormCreate();
    return QApplication::exec();
}
