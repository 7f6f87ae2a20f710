/*
 * Shows message boxes either as real modal QMessageBox dialogs or, when ScriptedUi is enabled, by
 * recording each box and answering it from a queue. The queue and the record are shared
 * function-local statics. script() fills the queue; shown() and pendingAnswers() read the state
 * back; reset() empties both. Callers get the same Answer values in both modes.
 */
#include "messageservice.h"

#include "qttext.h"
#include "scriptedui.h"

#include <QApplication>
#include <QMessageBox>
#include <deque>

namespace {

std::deque<Answer>& queue()
{
    // Created on first use, so the queue exists before any call reaches it.
    static std::deque<Answer> answers;
    return answers;
}

std::vector<BoxRecord>& record()
{
    static std::vector<BoxRecord> boxes;
    return boxes;
}

QMessageBox::Icon iconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Plain:
        return QMessageBox::NoIcon;
    case BoxKind::Confirm:
        break;
    }
    // Confirm, and any value the switch does not list, gets the question icon.
    return QMessageBox::Question;
}

Answer showReal(BoxKind kind, BoxButtons buttons, std::string_view text)
{
    // The box is parented to the active window, if there is one.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(MessageService::caption(kind)));
    box.setIcon(iconOf(kind));
    box.setTextFormat(Qt::PlainText);
    box.setText(toQt(text));
    switch (buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        // Every yes/no question here guards something that cannot be undone
        // ("Really delete?", recycling anyway, leaving marks behind), so
        // Return must not say yes: without a default Qt would pick "Yes".
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case BoxButtons::YesNoCancel:
        // These too guard deletions (a read-only file in a folder being
        // removed, extensions taken off a list): Return says No.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.exec();
    // Each button the box may show maps to its Answer.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        break;
    }
    // No, or closing without a mapped button, gives Ok for an Ok box and No otherwise.
    return buttons == BoxButtons::Ok ? Answer::Ok : Answer::No;
}

} // namespace

std::string MessageService::caption(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error:
        return "Error";
    case BoxKind::Warning:
        return "Warning";
    case BoxKind::Information:
        return "Information";
    case BoxKind::Plain:
        return "Kelvane '95";
    case BoxKind::Confirm:
        break;
    }
    return "Confirm";
}

Answer MessageService::show(BoxKind kind, BoxButtons buttons, std::string_view text)
{
    if (!ScriptedUi::enabled())
        return showReal(kind, buttons, text);
    // Every box is recorded before it is answered, Ok boxes included.
    record().push_back(BoxRecord{kind, caption(kind), std::string(text), buttons});
    // Ok boxes take no queued answer, so scripts list answers only for questions.
    if (buttons == BoxButtons::Ok)
        return Answer::Ok;
    if (queue().empty())
        return Answer::No;
    const Answer a = queue().front();
    queue().pop_front();
    return a;
}

void MessageService::script(const std::vector<Answer>& answers)
{
    // Answers are appended, so several script calls are used in the order they were given.
    queue().insert(queue().end(), answers.begin(), answers.end());
}

const std::vector<BoxRecord>& MessageService::shown()
{
    return record();
}

std::size_t MessageService::pendingAnswers()
{
    return queue().size();
}

void MessageService::reset()
{
    queue().clear();
    record().clear();
}
