/*
 * Tests the message boxes and dialogs in two modes. In scripted mode, MessageService and
 * DialogService record each box or dialog and answer from queued replies. In real mode, ScriptedUi
 * is disabled and a zero-delay timer reaches into the shown modal Qt dialog to check it and press
 * its buttons. The fixture resets both services around each test, so the recorded lists and queues
 * start empty.
 */
#include "core/deletefoldertree.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/scriptedui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// TearDown turns scripting back on, because some tests switch to real dialogs and later tests
// expect scripted ones.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
    }
    void TearDown() override
    {
        ScriptedUi::setEnabled(true);
        MessageService::reset();
        DialogService::reset();
    }
};

TEST_F(MessagesTest, EachBoxHasItsKindCaptionAndButtons)
{
    struct Case {
        std::function<void()> show;
        BoxKind kind;
        const char* caption;
        const char* text;
        BoxButtons buttons;
    };
    // Error text is kept verbatim, markup included. AskYesNo defaults to the Confirm kind, and its
    // second argument overrides that kind.
    const Case cases[] = {
        {[] { ShowErrorBox("bad <b>x</b>"); }, BoxKind::Error, "Error", "bad <b>x</b>", BoxButtons::Ok},
        {[] { ShowWarningBox("careful"); }, BoxKind::Warning, "Warning", "careful", BoxButtons::Ok},
        {[] { ShowInfoBox("Files not deleted"); }, BoxKind::Information, "Information", "Files not deleted",
         BoxButtons::Ok},
        {[] { ShowNothingFound(false); }, BoxKind::Information, "Information", "No files found.", BoxButtons::Ok},
        {[] { ShowPrintError(); }, BoxKind::Error, "Error", "Error printing report ... quitting", BoxButtons::Ok},
        {[] { AskYesNo("Really delete?"); }, BoxKind::Confirm, "Confirm", "Really delete?", BoxButtons::YesNo},
        {[] { AskYesNo("Reset cumulative totals?", BoxKind::Information); }, BoxKind::Information, "Information",
         "Reset cumulative totals?", BoxButtons::YesNo},
        {[] { AskYesNoCancel("Really clear out all extensions?"); }, BoxKind::Confirm, "Confirm",
         "Really clear out all extensions?", BoxButtons::YesNoCancel},
    };
    for (const Case& c : cases) {
        // Reset before each case, so front() is this case's own box.
        MessageService::reset();
        c.show();
        ASSERT_EQ(MessageService::shown().size(), 1u) << c.text;
        const BoxRecord& box = MessageService::shown().front();
        EXPECT_EQ(box.kind, c.kind) << c.text;
        EXPECT_EQ(box.caption, c.caption) << c.text;
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, c.buttons) << c.text;
    }
}

TEST_F(MessagesTest, OnlyQuestionsTakeScriptedAnswersAndAnEmptyQueueSaysNo)
{
    MessageService::script({Answer::Yes, Answer::No, Answer::Cancel});
    // Boxes that are not questions consume no answer, so all three stay queued.
    ShowErrorBox("not a question");
    EXPECT_EQ(MessageService::pendingAnswers(), 3u);
    EXPECT_TRUE(AskYesNo("first"));
    EXPECT_FALSE(AskYesNo("second"));
    EXPECT_EQ(AskYesNoCancel("third"), Answer::Cancel);
    // With the queue empty, AskYesNo returns false and AskYesNoCancel returns Answer::No.
    EXPECT_FALSE(AskYesNo("nothing queued"));
    EXPECT_EQ(AskYesNoCancel("nothing queued"), Answer::No);
    // Every box is recorded: one error box plus five questions make six.
    EXPECT_EQ(MessageService::shown().size(), 6u);
}

// Runs `answer` on the modal dialog once it is up, while `ask` waits for it.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> answer)
{
    // The asking call blocks in the dialog's own event loop, so this zero-delay timer fires while
    // that dialog is up.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST_F(MessagesTest, RealBoxesShowPlainTextAndReturnTheButtonPressed)
{
    // Scripting is off, so real QMessageBox and QInputDialog windows are shown.
    ScriptedUi::setEnabled(false);

    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Error");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        // Plain text format makes the markup appear literally instead of being rendered.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), "<b>x</b> is gone");
        box.button(QMessageBox::Ok)->click();
    });
    ShowErrorBox("<b>x</b> is gone");

    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Confirm");
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(AskYesNo("Really delete?"));

    // Closing without a button, via reject, counts as no.
    whenShown<QMessageBox>([](QMessageBox& box) { box.reject(); });
    EXPECT_FALSE(AskYesNo("Closed without an answer"));

    // Return on a question must never answer yes: every one guards a loss.
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::No));
        box.defaultButton()->click();
    });
    EXPECT_FALSE(AskYesNo("Really delete?"));

    whenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
    EXPECT_EQ(AskYesNoCancel("Delete this file?"), Answer::Cancel);

    // The three-button question of a folder's removal ("... is read-only,
    // delete this file and continue deleting other files?") too: Return
    // keeps the file.
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::No));
        // Return presses the default button, which must be No.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(AskYesNoCancel(attributeQuestion("/d/a.txt", faReadOnly)), Answer::No);
    // Real boxes are not recorded, so the recorded list stays empty.
    EXPECT_TRUE(MessageService::shown().empty());
}

TEST_F(MessagesTest, ScriptedDialogsRecordWhatWasAskedAndCancelWhenNothingIsQueued)
{
    // Two input replies are queued: "12" and nullopt, which reads as cancel. One print reply, All,
    // is queued.
    DialogService::scriptInput({std::string("12"), std::nullopt});
    DialogService::scriptPrint({PrintAnswer::All});
    EXPECT_EQ(InputBox("Tab Size", "Enter tab size", "8"), std::optional<std::string>("12"));
    EXPECT_EQ(InputBox("Go to line number", "Enter line number (1 to 3)", ""), std::nullopt);
    // The input queue is now empty, so this call is cancelled.
    EXPECT_EQ(InputBox("Tab Size", "Enter tab size", "8"), std::nullopt);
    EXPECT_TRUE(askPrintDialog(nullptr));
    // The print queue is empty, so this call returns false.
    EXPECT_FALSE(askPrintDialog(nullptr));
    EXPECT_EQ(DialogService::print(nullptr, true), PrintAnswer::Cancel);
    EXPECT_EQ(DialogService::openFile(nullptr, "Open", "/tmp"), std::nullopt);
    EXPECT_EQ(DialogService::font(nullptr, QFont(), true), std::nullopt);

    const auto& asked = DialogService::asked();
    // Eight asks are recorded in order: three inputs at 0 to 2, three prints at 3 to 5, then the
    // open-file and font dialogs.
    ASSERT_EQ(asked.size(), 8u);
    EXPECT_EQ(asked[1].kind, DialogKind::Input);
    EXPECT_EQ(asked[1].caption, "Go to line number");
    EXPECT_EQ(asked[1].prompt, "Enter line number (1 to 3)");
    EXPECT_EQ(asked[0].defaultText, "8");
    // askPrintDialog offers no selection option, while the direct print call passes true.
    EXPECT_FALSE(asked[3].offerSelection);
    EXPECT_TRUE(asked[5].offerSelection);
    EXPECT_EQ(asked[6].kind, DialogKind::OpenFile);
    EXPECT_EQ(asked[7].kind, DialogKind::Font);
}

TEST_F(MessagesTest, RealInputBoxReturnsTheTypedTextOrNothing)
{
    ScriptedUi::setEnabled(false);
    whenShown<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Tab Size");
        EXPECT_EQ(dialog.labelText(), "Enter tab size");
        EXPECT_EQ(dialog.textValue(), "8");
        // Non-ASCII text checks that the typed value comes back as UTF-8 in the std::string.
        dialog.setTextValue(QString::fromUtf8("Größe"));
        dialog.accept();
    });
    EXPECT_EQ(InputBox("Tab Size", "Enter tab size", "8"), std::optional<std::string>("Größe"));

    whenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(InputBox("Tab Size", "Enter tab size", "8"), std::nullopt);
}

} // namespace
