/*
 * Every event passes through notify here, so an exception thrown while handling it ends in an
 * error box.
 */
#include "guardedapplication.h"

#include "messages.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    } catch (...) {
        ShowErrorBox("An unexpected error occurred");
    }
    // After an exception the event counts as unhandled.
    return false;
}
