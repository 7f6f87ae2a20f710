// Every window with a grid or value labels, filled with the widest values of
// their kinds under en_US, must show each of them whole: a size keeps all its
// digits, a time its AM/PM, a status figure its last digit. Paths and text
// may be elided, but only with a visible "…" (never silently cut), and list
// boxes scroll sideways rather than cutting their entries.
//
// A new window joins with one line in kWindows: how to open it.

#include "support/scopedenv.h"
#include "support/tempdir.h"

#include "app/frmdeldirectory.h"
#include "app/frmmain.h"
#include "app/frmreallydelete.h"
#include "browse/frmbrowse.h"
#include "browse/frmwildcard.h"
#include "clean/frmclean.h"
#include "core/duplicatemode.h"
#include "core/filehelpers.h"
#include "daterange/frmmods.h"
#include "dirhog/frmdirhog.h"
#include "duplicates/dupline.h"
#include "duplicates/frmdup.h"
#include "duplicates/frmdupcompare.h"
#include "inspect/frmdetails.h"
#include "inspect/frmview.h"
#include "statistics/frmstatistics.h"
#include "widgets/stringgrid.h"
#include "widgets/valuelabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kEllipsis = QStringLiteral("…");

// A fixture tree presented as drives c: and d:, d: with a long root, and a
// file to show in the viewer and the details window.
struct Fixture {
    TempDir tree;
    std::string deepRoot = tree.mkdir("a-long-folder-name-for-the-second-drive/and-one-more-level-below-it");
    std::string file = tree.write("c/notes.txt", "one\ntwo\n");
    ScopedEnv drives{"KELVANE_DRIVES", "c=" + tree.path() + "/c;d=" + deepRoot};
};

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const Fixture&)> open;
};

void PrintTo(const WindowCase& window, std::ostream* out)
{
    *out << window.name;
}

QString longText()
{
    return QStringLiteral("/media/ann/BACKUP-2026/").repeated(12) + QStringLiteral("end.txt");
}

template <class Window> std::unique_ptr<QWidget> plain(const Fixture&)
{
    return std::make_unique<Window>();
}

const WindowCase kWindows[] = {
    {"Launcher", plain<TfrmMain>},
    {"Duplicates",
     [](const Fixture&) {
         DuplicateMode = true;
         return std::make_unique<TfrmDup>();
     }},
    {"FileHogs",
     [](const Fixture&) {
         DuplicateMode = false;
         return std::make_unique<TfrmDup>();
     }},
    {"Browser",
     [](const Fixture& f) {
         auto w = std::make_unique<TfrmBrowse>();
         w->setFolder(f.tree.path() + "/c");
         return w;
     }},
    {"Wildcard", plain<TfrmWildCard>},
    {"Viewer",
     [](const Fixture& f) {
         auto w = std::make_unique<TfrmView>();
         w->FileName = f.file;
         return w;
     }},
    {"Details",
     [](const Fixture& f) {
         auto w = std::make_unique<TfrmDetails>();
         w->FileName = f.file;
         return w;
     }},
    {"DeleteFolder", plain<TfrmDelDirectory>},
    {"DateRange", plain<TfrmMods>},
    {"Statistics", plain<TfrmStatistics>},
    {"FolderHogs", plain<TfrmDirHog>},
    {"QuickClean", plain<TfrmClean>},
    {"PairComparison", plain<TfrmDupCompare>},
    {"ReallyDelete",
     [](const Fixture& f) {
         auto w = std::make_unique<TfrmReallyDelete>();
         w->addFiles({{f.file, {}}, {longText().toStdString(), {}}});
         return w;
     }},
};

// Whether what is shown reads as the text: the whole of it, or an elided form
// that says so with "…".
bool honest(const QString& shown, const QString& text)
{
    return shown == text || shown.contains(kEllipsis);
}

class WholeText : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        window_ = GetParam().open(fixture_);
        window_->show();
        QApplication::processEvents();
    }

    Fixture fixture_;
    std::unique_ptr<QWidget> window_;
};

TEST_P(WholeText, GridCellsShowTheirWidestValuesWhole)
{
    for (StringGrid* grid : window_->findChildren<StringGrid*>()) {
        SCOPED_TRACE(grid->objectName().toStdString());
        if (grid->rowCount() < 2)
            grid->setRowCount(2);
        for (int col = 0; col < grid->colCount(); ++col) {
            const ValueFit& fit = grid->columnFit(col);
            // A text column given its widest texts shows them whole too.
            if (const QString widest = fit.widestText(grid->font()); !widest.isEmpty()) {
                grid->setCell(col, 1, widest.toStdString());
                EXPECT_EQ(grid->shownText(col, 1).toStdString(), widest.toStdString()) << "column " << col;
            }
            if (fit.isValue())
                continue;
            const QString text = longText();
            grid->setCell(col, 1, text.toStdString());
            const QString shown = grid->shownText(col, 1);
            EXPECT_TRUE(honest(shown, text)) << "column " << col << ": " << shown.toStdString();
        }
        // A value column narrowed by hand shows no digits at all.
        for (int col = 0; col < grid->colCount(); ++col) {
            if (!grid->columnFit(col).isValue())
                continue;
            grid->horizontalHeader()->resizeSection(col, grid->minColumnWidth(col) / 2);
            EXPECT_TRUE(grid->shownText(col, 1).startsWith(QLatin1Char('#'))) << "column " << col;
        }
    }
}

// Value labels filled with their widest values show them whole, and
// captions (fixed texts) fit where they stand, on every page of a notebook.
// Labels hidden on every page (shown only after a run) are not checked.
TEST_P(WholeText, LabelsShowTheirWidestValuesWhole)
{
    const auto labels = window_->findChildren<QLabel*>();
    const auto labelsFit = [&labels] {
        for (QLabel* label : labels) {
            if (!label->isVisible())
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            if (auto* value = qobject_cast<ValueLabel*>(label)) {
                const ValueFit& fit = value->fit();
                const QString text = fit.isValue() ? fit.widestText(label->font()) : longText();
                value->setText(text);
                QApplication::processEvents();
                if (fit.isValue())
                    EXPECT_EQ(value->shownText().toStdString(), text.toStdString());
                else
                    EXPECT_TRUE(honest(value->shownText(), text)) << value->shownText().toStdString();
            } else if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()) {
                EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << " \"" << label->text().toStdString() << "\"";
            }
        }
    };
    labelsFit();
    for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            SCOPED_TRACE(tabs->tabText(page).toStdString());
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            labelsFit();
        }
    }
}

TEST_P(WholeText, ButtonsShowTheirCaptionsInsideTheLeastWindow)
{
    // ctest gives this program a 1280 by 1024 screen (screen.json); on a
    // narrower one a window's least width is cut to the screen's.
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1280)
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/layout/screen.json";
    window_->resize(window_->minimumSize());
    QApplication::processEvents();
    const QRect client = window_->rect();
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->parentWidget()->isVisible())
            continue;
        SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
        const int captionWidth = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        EXPECT_GE(button->width(), captionWidth);
        if (!qobject_cast<QPushButton*>(button)) {
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        const QRect placed(button->mapTo(window_.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(client.contains(placed)) << "at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                             << placed.height() << " in " << client.width() << "x" << client.height();
    }
}

TEST_P(WholeText, ListsScrollSidewaysRatherThanCut)
{
    for (QListWidget* list : window_->findChildren<QListWidget*>()) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A list shown only for some contents (the version lists) is shown here.
        const bool hidden = list->isHidden();
        list->show();
        list->addItem(longText());
        QApplication::processEvents();
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
        list->setHidden(hidden);
    }
    // A list over a model shows the long entry its window was opened with.
    // Combo box popups are windows of their own and not checked here.
    for (QListView* list : window_->findChildren<QListView*>()) {
        if (qobject_cast<QListWidget*>(list) || list->window() != window_.get() || list->model()->rowCount() == 0)
            continue;
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    }
    for (QTreeView* tree : window_->findChildren<QTreeView*>()) {
        SCOPED_TRACE(tree->objectName().toStdString());
        EXPECT_FALSE(tree->header()->stretchLastSection());
        EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    }
}

// The duplicate window's type column, at the window's first size, shows every
// registered type whole with the hard-link marker after it.
TEST(DuplicateTypeColumn, ShowsEveryRegisteredTypeWithTheHardLinkMarker)
{
    Fixture fixture;
    DuplicateMode = true;
    TfrmDup window;
    window.show();
    QApplication::processEvents();
    auto& grid = *window.findChild<StringGrid*>(QStringLiteral("grid"));
    if (grid.rowCount() < 2)
        grid.setRowCount(2);
    const int type = static_cast<int>(DupColumn::Type);
    for (const std::string& description : RegisteredTypeDescriptions()) {
        const std::string text = description + std::string(kHardLinkMarker);
        grid.setCell(type, 1, text);
        EXPECT_EQ(grid.shownText(type, 1).toStdString(), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WholeText, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
