#pragma once
// The application object of the program (and of the tests, so that they run
// under the same rules). An exception thrown by an event handler would
// otherwise leave through Qt's event loop and end the program with the
// user's work: here it stops at the event, and its message is shown in the
// standard error box. Windows still catch what they expect where they can
// say more; this is the net under them.

#include <QApplication>

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
