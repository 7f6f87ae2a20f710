#include "platform/profilefile.h"
#include "widgets/guardedapplication.h"
#include "widgets/messageservice.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window whose key and posted-event handlers fail the way a settings write
// can.
class FailingWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw ProfileWriteError("/root/kelvane.ini"); }
    void customEvent(QEvent*) override { throw 42; }
};

} // namespace

// The test programs run under the program's application object: an exception
// from an event handler ends at the event, with its message in the error box,
// and the event loop goes on.
TEST(GuardedApplication, AnExceptionFromAnEventHandlerIsShownAndStopsThere)
{
    ASSERT_NE(qobject_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    MessageService::reset();
    FailingWindow window;
    window.show();
    EXPECT_NO_THROW(QTest::keyClick(&window, Qt::Key_Return));
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    ASSERT_EQ(MessageService::shown().size(), 2u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, "Unable to write to /root/kelvane.ini");
    EXPECT_EQ(MessageService::shown()[1].text, "An unexpected error occurred");
    MessageService::reset();
}
