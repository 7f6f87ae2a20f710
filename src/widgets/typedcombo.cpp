#include "typedcombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Passes a click outside the popup of matches on to the widget under it. The
// popup holds the mouse while it is open, and the completer closes it on a
// press outside and drops the press, so a click on OK or Cancel under the
// typed text only closed the list and had to be made again. The popup stays
// open until the release, which goes to the same widget: closed on the press,
// Qt would keep the release from the widget under it.
class ClickThrough : public QObject {
public:
    ClickThrough(QAbstractItemView* popup, QWidget* box) : QObject(popup), popup_(popup), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != popup_ || !popup_->isVisible())
            return false;
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = mouse->globalPosition().toPoint();
            if (popup_->rect().contains(popup_->mapFromGlobal(at)))
                return false;
            // Only a widget of the box's own window: another window may be
            // one a modal dialog keeps from the user.
            QWidget* under = QApplication::widgetAt(at);
            if (!under || under->window() != box_->window())
                return false; // the completer closes the list
            target_ = under;
            forward(*mouse);
            return true;
        }
        if (!target_)
            return false;
        // Marked so that Qt, where its platform hands on a press that closed
        // a popup, does not give the widget a second one.
        popup_->setAttribute(Qt::WA_NoMouseReplay);
        popup_->hide();
        forward(*mouse);
        target_.clear();
        return true;
    }

private:
    void forward(const QMouseEvent& mouse) const
    {
        QMouseEvent copy(mouse.type(), target_->mapFromGlobal(mouse.globalPosition()), mouse.scenePosition(),
                         mouse.globalPosition(), mouse.button(), mouse.buttons(), mouse.modifiers(),
                         mouse.pointingDevice());
        QApplication::sendEvent(target_, &copy);
    }

    QAbstractItemView* popup_;
    QWidget* box_;
    QPointer<QWidget> target_;
};

} // namespace

void makeTypedTextBox(QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QCompleter* completer = box->completer();
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // Installed after the completer's own filter, so it sees a click first.
    QAbstractItemView* popup = completer->popup();
    popup->installEventFilter(new ClickThrough(popup, box));
}
