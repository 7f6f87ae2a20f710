// The file details window driven headless: labels, the version area and the
// window's height, and its three buttons.

#include "pefixture.h"
#include "support/tempdir.h"

#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "widgets/dialogservice.h"
#include "widgets/fileviewer.h"
#include "widgets/messageservice.h"
#include "widgets/printerservice.h"
#include "widgets/recordingprinter.h"
#include "widgets/uiscale.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the files the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

// Each test clears the recorded messages and dialog answers, prints into the recording printer and
// sets KELVANE_DRIVES to "c=" plus the temporary directory's path. TearDown undoes the printer and
// the variable.
class DetailsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::reset();
        DialogService::reset();
        PrinterService::install(&printer);
        setenv("KELVANE_DRIVES", ("c=" + dir.path()).c_str(), 1);
    }
    void TearDown() override
    {
        // The printer is a fixture member, so the service must stop pointing at it before the
        // member is destroyed.
        PrinterService::install(nullptr);
        unsetenv("KELVANE_DRIVES");
    }

    // FileName is set before show(), so the labels read right after show() already describe that
    // path.
    std::unique_ptr<TfrmDetails> show(const std::string& path)
    {
        auto w = std::make_unique<TfrmDetails>();
        w->FileName = path;
        w->show();
        return w;
    }

    static QString label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }

    TempDir dir;
    RecordingPrinter printer;
};

} // namespace

TEST_F(DetailsWindow, ProgramFileShowsElevenVersionLines)
{
    const std::string exe =
        dir.write("sample.exe", pefixture::peImage(pefixture::versionBlock(pefixture::typicalStrings())));
    auto w = show(exe);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("File Details"));
    auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
    EXPECT_FALSE(memo->isHidden());
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // There is one line per version field. lines[5] shows that a field with an empty value still
    // keeps its caption and tab.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Company: \tNorthwind Tools"));
    EXPECT_EQ(lines[5], QStringLiteral("Trademarks: \t"));
    // With the version area shown, the window has its full height of 440 pixels, scaled by
    // UiScale.
    EXPECT_EQ(w->height(), UiScale::px(440));
    EXPECT_EQ(label(w.get(), "lblFileName"), QString::fromStdString(exe));
    EXPECT_FALSE(w->findChild<QLabel*>("Image1")->pixmap().isNull());
}

TEST_F(DetailsWindow, TextFileHasNoVersionAreaAndAShorterWindow)
{
    // The markup in the name checks that lblFileName shows it literally. A size of 4097 bytes
    // gives the size label a thousands separator.
    const std::string file = dir.write("<b>notes</b>.txt", std::string(4097, 'x'));
    auto w = show(file);
    EXPECT_TRUE(w->findChild<QPlainTextEdit*>("Memo1")->isHidden());
    EXPECT_LT(w->height(), UiScale::px(440));
    auto* panel4 = w->findChild<QWidget*>("Panel4");
    auto* run = w->findChild<QPushButton*>("btLaunch");
    // geometry().bottom() is the last row inside a widget, so +1 is the row below it. The button
    // sits 10 scaled pixels below Panel4, and the window ends 10 scaled pixels below the button.
    EXPECT_EQ(run->y(), panel4->geometry().bottom() + 1 + UiScale::px(10));
    EXPECT_EQ(w->height(), run->geometry().bottom() + 1 + UiScale::px(10));
    EXPECT_EQ(label(w.get(), "lblFileName"), QString::fromStdString(file));
    EXPECT_EQ(w->findChild<QLabel*>("lblFileName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label(w.get(), "lblSizeBytes"), QStringLiteral("4,097 bytes"));
    EXPECT_TRUE(label(w.get(), "lblSizeK").endsWith(QStringLiteral("Clusters used : 2")));
    EXPECT_EQ(label(w.get(), "lblAttributes"), QStringLiteral(" Archive"));
    EXPECT_FALSE(label(w.get(), "lblFileType").isEmpty());
}

TEST_F(DetailsWindow, PrintsTheReportUnderItsTitle)
{
    const std::string file = dir.write("f.dat", "x");
    auto w = show(file);
    // Scripted answers are used one per print dialog: the first click is cancelled and begins no
    // job, and the second prints everything.
    DialogService::scriptPrint({PrintAnswer::Cancel, PrintAnswer::All});
    auto* print = w->findChild<QPushButton*>("btPrint");
    print->click();
    EXPECT_EQ(printer.jobsBegun(), 0);
    print->click();
    // There are four heading lines with the title first, then twelve detail lines that start with
    // the file name at index 4.
    ASSERT_EQ(printer.lines().size(), 4u + 12u);
    EXPECT_EQ(printer.lines()[0], "   File details of " + file);
    EXPECT_EQ(printer.lines()[4], "   Name of file : \t" + file);
    EXPECT_EQ(printer.lines()[11], "   Modification date : \t" + label(w.get(), "lblModify").toStdString());
    EXPECT_EQ(printer.lines()[12], "   Access date       : \t" + label(w.get(), "lblAccess").toStdString());
}

TEST_F(DetailsWindow, RunAndViewActOnThePath)
{
    const std::string file = dir.write("doc.txt", "hello\n");
    auto w = show(file);
    UrlCatcher catcher;
    // File URLs go to the catcher instead of the desktop, so Run opens nothing. The handler is
    // removed before the asserts run, so a failed assert cannot leave it installed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    w->findChild<QPushButton*>("btLaunch")->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), file);
    EXPECT_TRUE(MessageService::shown().empty());

    std::string viewed;
    // btView opens the viewer modally, and click() blocks until the viewer closes. This zero-delay
    // timer runs inside that modal loop, so it can read the viewer's file and then close it.
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<TfrmView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        viewed = view->viewer()->fileName();
        view->close();
    });
    w->findChild<QPushButton*>("btView")->click();
    EXPECT_EQ(viewed, file);
}

TEST_F(DetailsWindow, MissingFileFillsNothingButTheButtonsStillAct)
{
    // An empty path leaves every label empty and shows no icon. Run still reports an error whose
    // text ends where the name would be, and Print still prints an empty name line.
    auto w = show("");
    EXPECT_TRUE(label(w.get(), "lblFileName").isEmpty());
    EXPECT_TRUE(label(w.get(), "lblSizeBytes").isEmpty());
    EXPECT_TRUE(w->findChild<QLabel*>("Image1")->pixmap().isNull());
    w->findChild<QPushButton*>("btLaunch")->click();
    ASSERT_EQ(MessageService::shown().size(), 1u);
    EXPECT_EQ(MessageService::shown()[0].caption, "Error");
    EXPECT_EQ(MessageService::shown()[0].text, "Couldn't run ");
    DialogService::scriptPrint({PrintAnswer::All});
    w->findChild<QPushButton*>("btPrint")->click();
    ASSERT_GE(printer.lines().size(), 5u);
    EXPECT_EQ(printer.lines()[4], "   Name of file : \t");
}

#include "frmdetails_test.moc"
