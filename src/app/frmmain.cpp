/*
 * Builds the launcher from the toolRows table: for each Tool, a framed row with a fixed-size
 * button and a bold description. Each button stays disabled until setToolOpener gives it an
 * opener. Every click handler passes its opener to openTool, which runs it with the launcher as
 * owner and turns a std::exception into an error box. The modal tools are wired in the constructor
 * through OpenModal, while Statistic is left to start-up code. Hint settings are applied once, on
 * the first showing, and a grey gradient is painted behind the rows.
 */
#include "app/frmmain.h"

#include "app/frmabout.h"
#include "app/frmhelp.h"
#include "browse/frmbrowse.h"
#include "clean/frmclean.h"
#include "core/duplicatemode.h"
#include "core/searchpath.h"
#include "daterange/frmmods.h"
#include "dirhog/frmdirhog.h"
#include "duplicates/frmdup.h"
#include "widgets/hints.h"
#include "widgets/messages.h"
#include "widgets/uiscale.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// One table row: the button's object name, its caption with an & mnemonic, the description, and
// the member its click connects to.
struct ToolRow {
    const char* name;
    const char* caption;
    const char* description;
    void (TfrmMain::*handler)();
};

// The seven tool rows from the top, in the order of TfrmMain::Tool.
const ToolRow toolRows[TfrmMain::ToolCount] = {
    {"btDuplicate", "&Duplicate files", "Locate and view duplicate files", &TfrmMain::btDuplicateClick},
    {"btFileHog", "&File hogs", "Locate and view file hogs (large files)", &TfrmMain::btFileHogClick},
    {"btFiles", "Files &accessed", "Files accessed within a range of dates", &TfrmMain::btFilesClick},
    {"btDirHogs", "Folder &hogs", "Displays large folders", &TfrmMain::btDirHogsClick},
    {"btClean", "&Quick clean", "Cleans up temporary files", &TfrmMain::btCleanClick},
    {"btStatistic", "&Statistics", "File/disk statistics", &TfrmMain::btStatisticClick},
    {"btBrowse", "&Browse", "Browse through files and folders", &TfrmMain::btBrowseClick},
};

// A fixed size keeps the buttons from growing with the layout; the name is taken as Latin-1.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, QSize size)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size);
    return button;
}

} // namespace

// CustomizeWindowHint with only these hints gives a title, system menu, minimise and close button
// but no maximise; the fixed-size hint matches setFixedSize below.
TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // The icon and help pages are compiled into a static library; they must
    // be registered before anything asks for them.
    Q_INIT_RESOURCE(kelvane);

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kelvane '95 Version 2.7"));
    GetSearchPath();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(UiScale::margins(10, 10, 10, 8));
    layout->setSpacing(UiScale::px(6));
    // The rows are added in enum order, so toolButtons_[i], openers_[i] and toolRows[i] all belong
    // to Tool i.
    for (int tool = 0; tool < ToolCount; ++tool)
        toolButtons_[static_cast<std::size_t>(tool)] = addToolRow(layout, static_cast<Tool>(tool));

    const QSize small = UiScale::size(90, 26);
    QPushButton* btReach = makeButton(this, "btReach", "Ab&out", small);
    QPushButton* btHelp = makeButton(this, "btHelp", "H&elp", small);
    QPushButton* btClose = makeButton(this, "btClose", "E&xit", small);
    btClose->setToolTip(QStringLiteral("Quit and close "));
    connect(btReach, &QPushButton::clicked, this, &TfrmMain::btReachClick);
    connect(btHelp, &QPushButton::clicked, this, &TfrmMain::btHelpClick);
    connect(btClose, &QPushButton::clicked, this, &TfrmMain::btCloseClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btReach);
    bottom->addWidget(btHelp);
    bottom->addStretch();
    bottom->addWidget(btClose);
    layout->addSpacing(UiScale::px(4));
    layout->addLayout(bottom);

    setFixedSize(UiScale::size(546, 413));
    // Centres the window on its screen's available area when a screen is known.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    // Each modal tool whose window exists is wired here with one line, for
    // example setToolOpener(Clean, &OpenModal<TfrmClean>). The statistics
    // window lasts for the whole run and is wired by the program's start-up.
    setToolOpener(Duplicate, &OpenModal<TfrmDup>);
    // File hogs opens the same window as Duplicate; the two click handlers differ only in the
    // DuplicateMode they set first.
    setToolOpener(FileHog, &OpenModal<TfrmDup>);
    setToolOpener(Files, &OpenModal<TfrmMods>);
    setToolOpener(DirHogs, &OpenModal<TfrmDirHog>);
    setToolOpener(Clean, &OpenModal<TfrmClean>);
    setToolOpener(Browse, &OpenModal<TfrmBrowse>);
}

QPushButton* TfrmMain::addToolRow(QVBoxLayout* rows, Tool tool)
{
    const ToolRow& row = toolRows[tool];

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette tint = panel->palette();
    // White at alpha 60, filled over the painted gradient, lightens each panel while the gradient
    // still shows through.
    tint.setColor(QPalette::Window, QColor(255, 255, 255, 60));
    panel->setPalette(tint);

    QPushButton* button = makeButton(panel, row.name, row.caption, UiScale::size(140, 30));
    // Disabled here; setToolOpener enables the button once a non-empty opener is set.
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, row.handler);

    auto* description = new QLabel(QString::fromUtf8(row.description), panel);
    // row.name + 2 drops the "bt" prefix, so "btDuplicate" gives "lblDuplicate".
    description->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(row.name + 2));
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);

    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(UiScale::margins(8, 4, 8, 4));
    line->setSpacing(UiScale::px(16));
    line->addWidget(button);
    line->addWidget(description, 1);
    rows->addWidget(panel);
    return button;
}

void TfrmMain::setToolOpener(Tool tool, ToolOpener opener)
{
    const auto index = static_cast<std::size_t>(tool);
    openers_[index] = std::move(opener);
    // An empty opener disables the button again, so a button is enabled exactly when its tool has
    // an opener.
    toolButtons_[index]->setEnabled(static_cast<bool>(openers_[index]));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag makes FormShow run only on the first show event, not again when the window is
    // hidden and shown.
    if (!settingsApplied_) {
        settingsApplied_ = true;
        FormShow();
    }
}

// The application-wide settings are made once, when the launcher first shows.
void TfrmMain::FormShow()
{
    applyHintSettings(*qApp);
}

void TfrmMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient runs down the window's current height, from light grey at the top to darker
    // grey at the bottom.
    QLinearGradient grey(0, 0, 0, height());
    grey.setColorAt(0, QColor(236, 236, 236));
    grey.setColorAt(1, QColor(150, 150, 150));
    painter.fillRect(rect(), grey);
}

// A tool that fails to open ends only that action: the launcher reports the
// error and stays ready for the next tool.
void TfrmMain::openTool(const ToolOpener& opener)
{
    // An empty opener does nothing; this applies to Statistic until start-up code wires it.
    if (!opener)
        return;
    try {
        opener(this);
    } catch (const std::exception& e) {
        // Only std::exception is caught; any other throw still leaves this function.
        ShowErrorBox(e.what());
    }
}

void TfrmMain::btDuplicateClick()
{
    // DuplicateMode is set before the window that Duplicate and File hogs share is opened.
    DuplicateMode = true;
    openTool(openers_[Duplicate]);
}

void TfrmMain::btFileHogClick()
{
    DuplicateMode = false;
    openTool(openers_[FileHog]);
}

void TfrmMain::btFilesClick()
{
    openTool(openers_[Files]);
}

void TfrmMain::btDirHogsClick()
{
    openTool(openers_[DirHogs]);
}

void TfrmMain::btCleanClick()
{
    openTool(openers_[Clean]);
}

void TfrmMain::btStatisticClick()
{
    openTool(openers_[Statistic]);
}

void TfrmMain::btBrowseClick()
{
    openTool(openers_[Browse]);
}

void TfrmMain::btReachClick()
{
    // About is opened like a tool: modal, owned by the launcher and freed when it closes.
    openTool(&OpenModal<TfrmAbout>);
}

// Help is modal like every other window the launcher opens.
void TfrmMain::btHelpClick()
{
    openTool(&OpenModal<TfrmHelp>);
}

void TfrmMain::btCloseClick()
{
    close();
}
