// The extension picker: how typed text becomes a pattern, and the dialog
// driven by the keyboard and the mouse.

#include "statistics/extensionchoice.h"
#include "statistics/frmselectextension.h"

#include "core/filehelpers.h"
#include "widgets/filetypelist.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each row pairs typed text with the pattern it must give: a bare extension gains "*." (doc gives
// *.doc), a leading dot gains "*", other text with a star and an upper-case extension stay as
// typed, and "*.*", ".*", "*" and empty text all give an empty pattern. "a.b.c" shows that a dot
// further in only gains a leading star, giving "*a.b.c".
TEST(PatternFromTypedText, AdjustsWhatTheUserTyped)
{
    const struct {
        const char* typed;
        const char* pattern;
    } cases[] = {
        {"doc", "*.doc"},   {".doc", "*.doc"}, {"*.doc", "*.doc"}, {"a*.txt", "a*.txt"},
        {"*.DOC", "*.DOC"}, {"*doc", "*doc"},  {"*.", "*."},       {"*.*", ""},
        {".*", ""},         {"*", ""},         {"", ""},           {"a.b.c", "*a.b.c"},
    };
    // The typed text goes into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(PatternFromTypedText(c.typed), c.pattern) << '"' << c.typed << '"';
}

// Each test gets a fresh picker, shown so its widgets can take focus and receive the simulated key
// and mouse events.
class FrmSelectExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { picker_.show(); }

    // The children are looked up by object name, so these helpers depend on the dialog naming its
    // edit "Edit1", its list "lBox" and its OK button "BitBtn1".
    QLineEdit* edit() { return picker_.findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    FileTypeList* list() { return picker_.findChild<FileTypeList*>(QStringLiteral("lBox")); }
    void pressOk() { QTest::mouseClick(picker_.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton); }
    // Clicks the centre of the line's rectangle on the viewport, which is the widget that receives
    // the list's mouse events, so that modifiers such as Ctrl reach its selection.
    void clickLine(int index, Qt::KeyboardModifiers modifiers = {})
    {
        FileTypeList* l = list();
        const QRect rect = l->visualItemRect(l->topLevelItem(index));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // A click and the double click that follows it, as the mouse sends them.
    void doubleClickLine(int index, Qt::KeyboardModifiers modifiers = {})
    {
        FileTypeList* l = list();
        const QPoint at = l->visualItemRect(l->topLevelItem(index)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, modifiers, at);
    }

    TfrmSelectExtension picker_;
};

// The list must hold one line per pattern that FillRegisteredExtensions reports, with the pattern
// first, then a tab, then the description of the pattern without its leading star. The edit starts
// with the first pattern, holds the focus and takes at most six characters.
TEST_F(FrmSelectExtensionTest, ListsTheRegisteredTypesAndStartsOnTheFirst)
{
    std::vector<std::string> patterns;
    FillRegisteredExtensions(patterns, false);
    ASSERT_GE(patterns.size(), 2u) << "shared-mime-info has no types";
    ASSERT_EQ(list()->lineCount(), static_cast<int>(patterns.size()));
    EXPECT_EQ(list()->line(0), patterns[0] + "\t" + FileTypeDescription(patterns[0].substr(1)));
    EXPECT_EQ(edit()->text().toStdString(), patterns[0]);
    EXPECT_EQ(picker_.focusWidget(), edit());
    EXPECT_EQ(edit()->maxLength(), 6);

    // Clicking another line copies that line's pattern into the edit.
    clickLine(1);
    EXPECT_EQ(edit()->text().toStdString(), patterns[1]);
}

TEST_F(FrmSelectExtensionTest, TypedTextEndsWithOneChoice)
{
    const struct {
        const char* typed;
        const char* pattern;
        const char* description;
    } cases[] = {
        {"qqz", "*.qqz", "QQZ File"},
        {".qqz", "*.qqz", "QQZ File"},
        {"*.*", "", ""},
    };
    for (const auto& c : cases) {
        // Each row gets its own picker, because Return closes the dialog with a result.
        TfrmSelectExtension picker;
        picker.show();
        auto* field = picker.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // The edit starts filled with the first registered pattern, so it is cleared before
        // typing.
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        // Return accepts the dialog. "qqz" and ".qqz" both give "*.qqz" with the description "QQZ
        // File", and "*.*" gives an empty pattern and an empty description.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(picker.result(), QDialog::Accepted) << c.typed;
        EXPECT_FALSE(picker.multipleChosen);
        EXPECT_EQ(picker.chosenPattern, c.pattern);
        EXPECT_EQ(picker.chosenDescription, c.description);
    }
}

// With several lines selected only OK ends the dialog; a double click just
// records the several choice.
TEST_F(FrmSelectExtensionTest, SeveralLinesAreTakenWholeOnOkOnly)
{
    ASSERT_GE(list()->lineCount(), 4);
    clickLine(0);
    clickLine(2, Qt::ControlModifier);
    EXPECT_EQ(list()->selectedCount(), 2);
    doubleClickLine(3, Qt::ControlModifier);
    EXPECT_TRUE(picker_.isVisible());
    EXPECT_EQ(list()->selectedCount(), 3);
    EXPECT_TRUE(picker_.multipleChosen);

    pressOk();
    EXPECT_FALSE(picker_.isVisible());
    EXPECT_EQ(picker_.result(), QDialog::Accepted);
    EXPECT_TRUE(picker_.multipleChosen);
    // selectedLines returns whole lines, tab and description included, in list order.
    EXPECT_EQ(picker_.selectedLines(), (std::vector<std::string>{list()->line(0), list()->line(2), list()->line(3)}));
}

TEST_F(FrmSelectExtensionTest, DoubleClickOnOneLineChoosesIt)
{
    ASSERT_GE(list()->lineCount(), 2);
    doubleClickLine(1);
    EXPECT_EQ(picker_.result(), QDialog::Accepted);
    EXPECT_FALSE(picker_.multipleChosen);
    const std::string line = list()->line(1);
    // When one line is chosen, it splits at the tab into the pattern and the description.
    EXPECT_EQ(picker_.chosenPattern + "\t" + picker_.chosenDescription, line);
}

TEST_F(FrmSelectExtensionTest, EscapeCancels)
{
    // Esc rejects the dialog and leaves chosenPattern empty.
    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_EQ(picker_.result(), QDialog::Rejected);
    EXPECT_TRUE(picker_.chosenPattern.empty());
}

} // namespace
