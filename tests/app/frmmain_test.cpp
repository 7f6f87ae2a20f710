/*
 * Tests the launcher window TfrmMain and the about and help windows it opens. It checks captions,
 * descriptions and their order, the fixed size, window titles, the tooltip settings applied on
 * first show, and how each tool button calls the opener registered with setToolOpener. Openers are
 * injected so a press records a call instead of opening a real tool. FakeTool counts its live
 * instances and can throw from exec(), which checks that OpenModal parents the window to the
 * launcher and frees it on both paths. Windows opened with exec() are handled by whenModalShown,
 * which schedules work on the event loop exec() runs. A last test walks every link of the bundled
 * help pages.
 */
#include "app/appidentity.h"
#include "app/frmabout.h"
#include "app/frmhelp.h"
#include "app/frmmain.h"
#include "core/duplicatemode.h"
#include "widgets/messageservice.h"
#include "widgets/uiscale.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

QPushButton* button(const QWidget& w, const char* name)
{
    // A missing button is reported as a failure naming it, but null is still returned, so callers
    // that use the button guard it with ASSERT_NE.
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Runs `inspect` on the modal window as soon as it is up, then closes it, so
// that a handler that opens a window with exec() returns to the test. A window
// that never closes is closed after five seconds so that no test hangs.
void whenModalShown(std::function<void(QWidget*)> inspect)
{
    // The zero-delay timer fires inside the modal's own event loop, so this must be set up before
    // the call that runs exec(). inspect is moved into the lambda because the timer outlives this
    // function. inspect receives null when no modal is up.
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        inspect(modal);
        if (modal)
            modal->close();
    });
    // The fallback stays pending after a normal close and, five seconds later, closes whatever
    // modal is then active, if any.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// A tool window that records its life, for the opening helper.
class FakeTool : public QDialog {
public:
    // Constructions minus destructions: any value other than 0 after OpenModal returns or throws
    // means a FakeTool was left alive.
    static inline int alive = 0;
    static inline bool throwOnShow = false;
    static inline QWidget* ownerWhileShown = nullptr;

    explicit FakeTool(QWidget* owner) : QDialog(owner) { ++alive; }
    ~FakeTool() override { --alive; }

    // Returns Accepted at once without running a loop, after noting the parent it was given. When
    // throwOnShow is set it throws instead, and that text is what the error box must later show.
    int exec()
    {
        ownerWhileShown = parentWidget();
        if (throwOnShow)
            throw std::runtime_error("Unable to write to kelvane.ini");
        return QDialog::Accepted;
    }
};

} // namespace

TEST(Launcher, ShowsTheSevenToolsWithTheirDescriptions)
{
    TfrmMain launcher;
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    EXPECT_EQ(launcher.windowTitle(), "Kelvane '95 Version 2.7");

    struct Row {
        const char* button;
        const char* caption;
        const char* label;
        const char* description;
    };
    // Rows are listed in the expected top-to-bottom order; the loop checks each caption, whether
    // it is enabled, and the bold description beside it.
    const Row rows[] = {
        {"btDuplicate", "&Duplicate files", "lblDuplicate", "Locate and view duplicate files"},
        {"btFileHog", "&File hogs", "lblFileHog", "Locate and view file hogs (large files)"},
        {"btFiles", "Files &accessed", "lblFiles", "Files accessed within a range of dates"},
        {"btDirHogs", "Folder &hogs", "lblDirHogs", "Displays large folders"},
        {"btClean", "&Quick clean", "lblClean", "Cleans up temporary files"},
        {"btStatistic", "&Statistics", "lblStatistic", "File/disk statistics"},
        {"btBrowse", "&Browse", "lblBrowse", "Browse through files and folders"},
    };
    // Starting at -1 lets the first button pass even at y 0.
    int previousTop = -1;
    for (const Row& row : rows) {
        QPushButton* b = button(launcher, row.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), row.caption);
        // A tool without an opener waits disabled; duplicates, hogs, files by
        // date, folder hogs, quick clean and the browser are wired.
        const std::string name = row.button;
        EXPECT_EQ(b->isEnabled(), name == "btDuplicate" || name == "btFileHog" || name == "btFiles" ||
                                      name == "btDirHogs" || name == "btClean" || name == "btBrowse")
            << row.button;
        auto* label = launcher.findChild<QLabel*>(QString::fromLatin1(row.label));
        ASSERT_NE(label, nullptr) << row.label;
        EXPECT_EQ(label->text(), row.description);
        EXPECT_TRUE(label->font().bold());
        // Stacked from the top in the order of the table.
        const int top = b->mapTo(&launcher, QPoint(0, 0)).y();
        EXPECT_GT(top, previousTop) << row.button;
        previousTop = top;
    }

    EXPECT_EQ(button(launcher, "btReach")->text(), "Ab&out");
    EXPECT_EQ(button(launcher, "btHelp")->text(), "H&elp");
    EXPECT_EQ(button(launcher, "btClose")->text(), "E&xit");
    EXPECT_EQ(button(launcher, "btClose")->toolTip(), "Quit and close ");
    EXPECT_TRUE(button(launcher, "btReach")->isEnabled());
    EXPECT_TRUE(button(launcher, "btHelp")->isEnabled());
}

TEST(Launcher, HasAFixedSizeAndNoMaximiseButton)
{
    TfrmMain launcher;
    // The launcher's expected size is 546 by 413 as scaled by UiScale. Equal minimum and maximum
    // sizes mean it cannot be resized.
    EXPECT_EQ(launcher.size(), UiScale::size(546, 413));
    EXPECT_EQ(launcher.minimumSize(), launcher.maximumSize());
    EXPECT_FALSE(launcher.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(launcher.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

// The title the desktop shows is the caption itself, with nothing appended.
TEST(Launcher, TitlesAreExactlyTheCaptions)
{
    // The identity is set first, because the check is that the title the platform receives has
    // nothing appended, such as an application name.
    SetApplicationIdentity();
    TfrmMain launcher;
    launcher.show();
    ASSERT_NE(launcher.windowHandle(), nullptr);
    EXPECT_EQ(launcher.windowHandle()->title().toStdString(), "Kelvane '95 Version 2.7");
    TfrmHelp help(&launcher);
    help.show();
    ASSERT_NE(help.windowHandle(), nullptr);
    EXPECT_EQ(help.windowHandle()->title().toStdString(), "Kelvane '95 Help");
}

TEST(Launcher, ExitClosesIt)
{
    TfrmMain launcher;
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    QTest::mouseClick(button(launcher, "btClose"), Qt::LeftButton);
    EXPECT_FALSE(launcher.isVisible());
}

TEST(Launcher, FirstShowingAppliesTheHintSettings)
{
    // Fusion style and a white tooltip base make the change visible: before the first show the
    // wake-up delay is not 1000, and after it the delay is 1000 and the base is yellow.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette plain = QToolTip::palette();
    plain.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(plain);

    TfrmMain launcher;
    EXPECT_NE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);
    launcher.show();
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1000);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));
}

TEST(Launcher, DuplicateAndHogButtonsSetTheModeBeforeTheWindowOpens)
{
    TfrmMain launcher;
    std::vector<std::pair<const char*, bool>> opened;
    QWidget* owner = nullptr;
    // Each opener records DuplicateMode at the moment it is called. Pressing dup, hog, dup gives
    // true, false, true, so each button sets the mode before it opens its window.
    launcher.setToolOpener(TfrmMain::Duplicate, [&](QWidget* o) {
        owner = o;
        opened.emplace_back("dup", DuplicateMode);
    });
    launcher.setToolOpener(TfrmMain::FileHog, [&](QWidget*) { opened.emplace_back("hog", DuplicateMode); });
    ASSERT_TRUE(button(launcher, "btDuplicate")->isEnabled());
    ASSERT_TRUE(button(launcher, "btFileHog")->isEnabled());

    DuplicateMode = false;
    QTest::mouseClick(button(launcher, "btDuplicate"), Qt::LeftButton);
    QTest::mouseClick(button(launcher, "btFileHog"), Qt::LeftButton);
    QTest::mouseClick(button(launcher, "btDuplicate"), Qt::LeftButton);
    const std::vector<std::pair<const char*, bool>> expected = {{"dup", true}, {"hog", false}, {"dup", true}};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(owner, &launcher);
    // The mode keeps its last value after the window has closed.
    EXPECT_TRUE(DuplicateMode);

    // An empty opener disables its button.
    launcher.setToolOpener(TfrmMain::FileHog, {});
    EXPECT_FALSE(button(launcher, "btFileHog")->isEnabled());
}

TEST(Launcher, EachOtherToolButtonOpensItsOwnToolAndLeavesTheModeAlone)
{
    TfrmMain launcher;
    std::vector<TfrmMain::Tool> opened;
    const std::pair<TfrmMain::Tool, const char*> tools[] = {
        {TfrmMain::Files, "btFiles"},         {TfrmMain::DirHogs, "btDirHogs"}, {TfrmMain::Clean, "btClean"},
        {TfrmMain::Statistic, "btStatistic"}, {TfrmMain::Browse, "btBrowse"},
    };
    for (const auto& [tool, name] : tools)
        launcher.setToolOpener(tool, [&opened, tool = tool](QWidget*) { opened.push_back(tool); });

    // The loop runs once with the mode set each way, and after all five presses the mode must be
    // what it was.
    for (const bool mode : {true, false}) {
        DuplicateMode = mode;
        opened.clear();
        for (const auto& [tool, name] : tools)
            QTest::mouseClick(button(launcher, name), Qt::LeftButton);
        EXPECT_EQ(opened, (std::vector<TfrmMain::Tool>{TfrmMain::Files, TfrmMain::DirHogs, TfrmMain::Clean,
                                                       TfrmMain::Statistic, TfrmMain::Browse}));
        EXPECT_EQ(DuplicateMode, mode);
    }
}

TEST(Launcher, AToolWindowIsOwnedByTheLauncherAndFreedInEveryCase)
{
    TfrmMain launcher;
    // In both cases the launcher owns the window while it is shown. Afterwards, on a normal return
    // or after the throw, the tool has been destroyed and no FakeTool child is left.
    for (const bool fails : {false, true}) {
        FakeTool::throwOnShow = fails;
        FakeTool::ownerWhileShown = nullptr;
        if (fails)
            EXPECT_THROW(OpenModal<FakeTool>(&launcher), std::runtime_error);
        else
            OpenModal<FakeTool>(&launcher);
        EXPECT_EQ(FakeTool::ownerWhileShown, &launcher);
        EXPECT_EQ(FakeTool::alive, 0) << (fails ? "after a failure" : "after closing");
        EXPECT_TRUE(launcher.findChildren<FakeTool*>().isEmpty());
    }
    // Reset so later tests get a FakeTool that does not throw.
    FakeTool::throwOnShow = false;
}

TEST(Launcher, AToolThatFailsToOpenIsReportedAndTheLauncherCarriesOn)
{
    TfrmMain launcher;
    FakeTool::throwOnShow = true;
    // OpenModal<FakeTool> serves as the opener. The launcher catches what it throws and shows the
    // message in an error box.
    launcher.setToolOpener(TfrmMain::Clean, &OpenModal<FakeTool>);
    MessageService::reset();
    QTest::mouseClick(button(launcher, "btClean"), Qt::LeftButton);
    // Cleared before the assertions, so a failed assertion cannot leave later presses throwing.
    FakeTool::throwOnShow = false;

    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(MessageService::shown()[0].text, "Unable to write to kelvane.ini");
    EXPECT_EQ(FakeTool::alive, 0);

    // The next press opens the tool again.
    QTest::mouseClick(button(launcher, "btClean"), Qt::LeftButton);
    EXPECT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(FakeTool::alive, 0);
    MessageService::reset();
}

TEST(Launcher, AboutOpensModallyAndClosesWithOk)
{
    TfrmMain launcher;
    bool seen = false;
    whenModalShown([&](QWidget* modal) {
        auto* about = qobject_cast<TfrmAbout*>(modal);
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->parentWidget(), &launcher);
        auto* version = about->findChild<QLabel*>(QStringLiteral("lblVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), "Version 2.7");
        auto* ok = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(about->isVisible());
    });
    // Called directly. It returns only after the timer has clicked Ok, and the about window must
    // not outlive the call.
    launcher.btReachClick();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(launcher.findChildren<TfrmAbout*>().isEmpty());
}

TEST(Launcher, HelpOpensAtTheContentsPage)
{
    TfrmMain launcher;
    QUrl shownAt;
    QString text;
    whenModalShown([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<TfrmHelp*>(modal), nullptr);
        auto* browser = modal->findChild<QTextBrowser*>();
        shownAt = browser->source();
        text = browser->toPlainText();
    });
    QTest::mouseClick(button(launcher, "btHelp"), Qt::LeftButton);
    // Help must open at contentsPage, show its title in the text, and be freed once closed.
    EXPECT_EQ(shownAt, TfrmHelp::contentsPage());
    EXPECT_TRUE(text.contains("Kelvane '95 Help")) << text.toStdString();
    EXPECT_TRUE(launcher.findChildren<TfrmHelp*>().isEmpty());
}

// Follows every link from the contents page: each must lead to a help page
// that loads, and every bundled page must be reachable.
TEST(HelpPages, EveryLinkResolvesAndEveryPageIsReachable)
{
    TfrmHelp help;
    auto* browser = help.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);

    std::set<QString> visited;
    // The vector serves as a stack, so the walk is depth-first.
    std::vector<QUrl> queue{TfrmHelp::contentsPage()};
    while (!queue.empty()) {
        const QUrl page = queue.back();
        queue.pop_back();
        // visited is keyed by path, and fragments are removed below, so a page reached by several
        // anchors loads only once.
        if (!visited.insert(page.path()).second)
            continue;
        browser->setSource(page);
        EXPECT_FALSE(browser->documentTitle().isEmpty()) << page.toString().toStdString();
        // Each page needs a title and more than 200 characters of text.
        EXPECT_GT(browser->toPlainText().size(), 200) << page.toString().toStdString();
        // Links are found by reading the anchor href of every text fragment in every block and
        // resolving it against the current page.
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty())
                    continue;
                const QUrl target = page.resolved(QUrl(href)).adjusted(QUrl::RemoveFragment);
                EXPECT_EQ(target.scheme(), "qrc") << href.toStdString();
                // A qrc:/help/x.html link maps to the resource path ":/help/x.html", so a link to
                // a missing page fails here even before it is loaded.
                EXPECT_TRUE(QFile::exists(QLatin1Char(':') + target.path()))
                    << href.toStdString() << " on " << page.path().toStdString();
                queue.push_back(target);
            }
        }
    }

    // Every bundled .html page must have been visited. Requiring at least 13 keeps an empty
    // resource folder from passing.
    const QStringList pages = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    EXPECT_GE(pages.size(), 13);
    for (const QString& name : pages)
        EXPECT_TRUE(visited.count(QStringLiteral("/help/") + name)) << name.toStdString() << " is not linked";
}
