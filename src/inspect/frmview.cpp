/*
 * Builds the viewer dialog around a FileViewer: a menu bar, a panel of buttons and a row of four
 * status sections, with each menu entry and button wired to a handler method. The file is opened
 * on the first show, not in the constructor, so FileName must be set before showing; window
 * placement is restored then and saved in done(). The viewer's statusChanged signal refreshes the
 * status sections and the Copy entry. The File, Clipboard and Search menus recompute which of
 * their entries are enabled each time one opens. Peek at strings writes the file's strings to a
 * temporary file and shows that in a nested viewer with the peek and hex controls hidden.
 */
#include "frmview.h"

#include "frmfinddlg.h"

#include "core/extractstrings.h"
#include "core/texthelpers.h"
#include "widgets/dialogs.h"
#include "widgets/fileviewer.h"
#include "widgets/messages.h"
#include "widgets/printerservice.h"
#include "widgets/qttext.h"
#include "widgets/textprinter.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/waitcursor.h"
#include "widgets/winplace.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <cstdlib>
#include <unistd.h>

namespace {

// Design sizes (see UiScale).
constexpr int kPanelHeight = 33;
constexpr int kHeaderHeight = 25;
// Gap from the panel's right edge to the Close button, and between neighbouring buttons, in design
// pixels that UiScale::px scales.
constexpr int kCloseMargin = 15;
constexpr int kButtonGap = 5;

// A whole number typed into an input box (blanks around it allowed).
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    // Text made only of blanks has no number; only spaces are trimmed, so a tab makes the text
    // fail to parse.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    // Trailing spaces are cut as well, e.g. "  42 " becomes "42".
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // from_chars does not take a leading '+', so it is dropped here and "+7" gives 7; a minus sign
    // is still accepted by from_chars.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters or a value out of range reject the whole text, e.g. "12ab" or
    // "99999999999999999999" give nothing.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A temporary file that is removed when it goes out of scope.
class TempFile {
public:
    // A new, uniquely named file in the temporary folder, its name starting
    // with prefix; made with mkstemp, so nobody else can have made it first.
    explicit TempFile(const std::string& prefix)
    {
        // mkstemp replaces the six X's with characters that make the name unique; the folder is
        // put in the file system's encoding.
        std::string pattern = QFile::encodeName(QDir::tempPath()).toStdString() + "/" + prefix + "XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        // On failure path_ stays empty, which ok() reports and which the destructor takes to mean
        // there is nothing to remove.
        if (fd >= 0) {
            ::close(fd);
            path_ = pattern;
        }
    }
    ~TempFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    // Copying is forbidden so that two objects can never unlink the same file.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

TfrmView::TfrmView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(QStringLiteral("View file"));
    resize(UiScale::size(600, 400));

    Viewer1 = new FileViewer(this);
    Viewer1->setObjectName(QStringLiteral("Viewer1"));
    // Every status change of the viewer refreshes the four sections and the Copy entry.
    connect(Viewer1, &FileViewer::statusChanged, this, &TfrmView::Viewer1ShowStatus);

    buildMenus();
    buildPanel();
    buildStatus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar sits above the viewer, which takes all spare height (stretch 1); the panel and
    // status row keep fixed heights.
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Viewer1, 1);
    layout->addWidget(Panel1);
    layout->addWidget(Header1);

    // FormCreate: the tab check mark follows the viewer; files may be dropped here.
    TabExpansion1->setChecked(Viewer1->tabExpansion());
    setAcceptDrops(true);
}

// Makes a menu entry named after the member that stores it; its triggered signal calls handler on
// this dialog.
QAction* TfrmView::addEntry(QMenu* menu, const char* name, const QString& caption, void (TfrmView::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TfrmView::buildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = addEntry(File1, "Open1", QStringLiteral("&Open..."), &TfrmView::Open1Click);
    File1->addSeparator();
    Print1 = addEntry(File1, "Print1", QStringLiteral("&Print..."), &TfrmView::Print1Click);
    PrintSetup1 = addEntry(File1, "PrintSetup1", QStringLiteral("P&rint setup..."), &TfrmView::PrintSetup1Click);
    File1->addSeparator();
    Exit1 = addEntry(File1, "Exit1", QStringLiteral("E&xit"), &TfrmView::Exit1Click);
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Each time the File menu opens, Print is enabled only when the file has at least one byte.
    connect(File1, &QMenu::aboutToShow, this, &TfrmView::File1Click);

    Clipboard1 = MainMenu1->addMenu(QStringLiteral("&Clipboard"));
    Clipboard1->setObjectName(QStringLiteral("Clipboard1"));
    Copy1 = addEntry(Clipboard1, "Copy1", QStringLiteral("&Copy"), &TfrmView::Copy1Click);
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    SelectAll1 = addEntry(Clipboard1, "SelectAll1", QStringLiteral("&Select all"), &TfrmView::SelectAll1Click);
    connect(Clipboard1, &QMenu::aboutToShow, this, &TfrmView::Clipboard1Click);

    Search1 = MainMenu1->addMenu(QStringLiteral("&Search"));
    Search1->setObjectName(QStringLiteral("Search1"));
    Find1 = addEntry(Search1, "Find1", QStringLiteral("&Find..."), &TfrmView::Find1Click);
    FindNext1 = addEntry(Search1, "FindNext1", QStringLiteral("Find &next"), &TfrmView::FindNext1Click);
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    Search1->addSeparator();
    GotoLine1 = addEntry(Search1, "GotoLine1", QStringLiteral("&Go to line..."), &TfrmView::GotoLine1Click);
    GotoLine1->setShortcut(QKeySequence(Qt::Key_F4));
    connect(Search1, &QMenu::aboutToShow, this, &TfrmView::Search1Click);

    Options1 = MainMenu1->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    HexMode1 = addEntry(Options1, "HexMode1", QStringLiteral("&Hex Mode"), &TfrmView::HexMode1Click);
    HexMode1->setCheckable(true);
    HexMode1->setShortcut(QKeySequence(Qt::Key_F8));
    TabExpansion1 =
        addEntry(Options1, "TabExpansion1", QStringLiteral("&Tab expansion"), &TfrmView::TabExpansion1Click);
    TabExpansion1->setCheckable(true);
    Options1->addSeparator();
    TabSize1 = addEntry(Options1, "TabSize1", QStringLiteral("Tab si&ze..."), &TfrmView::TabSize1Click);
    Options1->addSeparator();
    Font1 = addEntry(Options1, "Font1", QStringLiteral("&Font..."), &TfrmView::Font1Click);
}

void TfrmView::buildPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(UiScale::px(kPanelHeight));

    auto radio = [this](const char* name, const QString& caption, void (TfrmView::*handler)()) {
        auto* rb = new QRadioButton(caption, Panel1);
        rb->setObjectName(QString::fromLatin1(name));
        connect(rb, &QRadioButton::clicked, this, handler);
        return rb;
    };
    rbAscii = radio("rbAscii", QStringLiteral("&ASCII"), &TfrmView::rbAsciiClick);
    rbAscii->setChecked(true);
    rbHex = radio("rbHex", QStringLiteral("&Hex"), &TfrmView::rbHexClick);

    auto button = [this](const char* name, const QString& caption, void (TfrmView::*handler)()) {
        auto* bt = new QPushButton(caption, Panel1);
        bt->setObjectName(QString::fromLatin1(name));
        // Without auto-default these buttons never become the dialog's default button, so Enter
        // does not press one of them.
        bt->setAutoDefault(false);
        connect(bt, &QPushButton::clicked, this, handler);
        return bt;
    };
    // btPrint opens the printer setup while BitBtn1 prints; Font shares its handler with the menu
    // entry.
    btFont = button("btFont", QStringLiteral("Fo&nt"), &TfrmView::Font1Click);
    btPrint = button("btPrint", QStringLiteral("P&rint setup"), &TfrmView::PrintSetup1Click);
    BitBtn1 = button("BitBtn1", QStringLiteral("&Print"), &TfrmView::Print1Click);
    btStrings = button("btStrings", QStringLiteral("Pee&k at strings"), &TfrmView::btStringsClick);
    btStrings->setToolTip(QStringLiteral("Peek inside file for ASCII strings"));
    btClose = button("btClose", QStringLiteral("Close"), &TfrmView::btCloseClick);
}

void TfrmView::buildStatus()
{
    Header1 = new QWidget(this);
    Header1->setObjectName(QStringLiteral("Header1"));
    Header1->setFixedHeight(UiScale::px(kHeaderHeight));
    auto* row = new QHBoxLayout(Header1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Section 0 shows the caret position and has no caption; the other three start with theirs.
    const QString design[4] = {QString(), QStringLiteral("Total:"), QStringLiteral("Top:"), QStringLiteral("Bytes:")};
    const int widths[4] = {80, 130, 90, 150};
    // Each section is wide enough for the largest figure it can show.
    const ValueFit fits[4] = {
        ValueFit::widest({QStringLiteral("99999999:99999")}),
        ValueFit::widest({QStringLiteral("Total: ") + toQt(FormatThousands(999'999'999))}),
        ValueFit::widest({QStringLiteral("Top: 99999999")}),
        ValueFit::widest({QStringLiteral("Bytes: ") + ValueFit::widestSize()}),
    };
    // Each section gets the larger of its scaled design width and the width the label's
    // minimumSizeHint reports for its fit.
    for (int i = 0; i < 4; ++i) {
        sections_[i] = new ValueLabel(fits[i], Header1);
        sections_[i]->setText(design[i]);
        sections_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sections_[i]->setFixedWidth(std::max(UiScale::px(widths[i]), sections_[i]->minimumSizeHint().width()));
        row->addWidget(sections_[i]);
    }
    // A final sunken section takes up the remaining width.
    auto* rest = new QLabel(Header1);
    rest->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row->addWidget(rest, 1);
}

void TfrmView::hideStringsControls()
{
    // FormResize skips hidden buttons, so the remaining buttons close up against the right edge.
    btStrings->hide();
    rbAscii->hide();
    rbHex->hide();
    HexMode1->setVisible(false);
}

QString TfrmView::statusSection(int section) const
{
    // A section outside 0 to 3 gives an empty string rather than reading past the array.
    return section >= 0 && section < 4 ? sections_[section]->text() : QString();
}

bool TfrmView::fileHasLines() const
{
    // A zero-byte file counts as having no lines; this gates Print, Select all, Find and Go to
    // line.
    return Viewer1->fileSize() > 0;
}

void TfrmView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later show events would otherwise reopen FileName and
    // restore the placement again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmView::FormShow()
{
    // Opened here rather than in the constructor because the caller sets FileName after
    // constructing the window.
    Viewer1->openFile(FileName);
    setWindowTitle(QStringLiteral("View File : ") + toQt(FileName));
    Search1Click();
    Clipboard1Click();
    // The saved placement is restored before the panel is laid out, since the restored size moves
    // the buttons.
    TWinPlace::viewer().restore(this);
    FormResize();
    Viewer1->setFocus();
}

void TfrmView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// The buttons keep to the right edge, each 5 pixels left of the one after
// it; the radio buttons stay at the left.
void TfrmView::FormResize()
{
    const int panelHeight = Panel1->height();
    // Buttons are centred vertically in the panel, using Close's height for all of them.
    const int top = (panelHeight - btClose->sizeHint().height()) / 2;
    int right = Panel1->width() - UiScale::px(kCloseMargin);
    // Placed right to left, starting with Close: with a panel 600 wide, a margin of 15 and Close
    // 80 wide, Close sits at x 505 and the next button ends at 500.
    for (QPushButton* bt : {btClose, btStrings, BitBtn1, btPrint, btFont}) {
        if (bt->isHidden())
            continue;
        const QSize size = bt->sizeHint();
        bt->setGeometry(right - size.width(), top, size.width(), size.height());
        right -= size.width() + UiScale::px(kButtonGap);
    }
    const QSize ascii = rbAscii->sizeHint();
    // The radio buttons keep a fixed left margin, with Hex placed just after ASCII.
    rbAscii->setGeometry(UiScale::px(8), (panelHeight - ascii.height()) / 2, ascii.width(), ascii.height());
    const QSize hex = rbHex->sizeHint();
    rbHex->setGeometry(rbAscii->geometry().right() + UiScale::px(12), (panelHeight - hex.height()) / 2, hex.width(),
                       hex.height());
}

void TfrmView::done(int result)
{
    // Accept, reject and close all end here, so the placement is saved however the window is left.
    FormDestroy();
    QDialog::done(result);
}

void TfrmView::FormDestroy()
{
    // No more drops are accepted while the window is closing.
    setAcceptDrops(false);
    TWinPlace::viewer().saveShowingErrors(this);
}

void TfrmView::Viewer1ShowStatus()
{
    // Line numbers are the file's own: a long line shown as several counts once.
    const TextPos caret = Viewer1->caretInFile();
    sections_[0]->setText(QStringLiteral("%1:%2").arg(caret.line + 1).arg(caret.column + 1).leftJustified(8));
    const auto count = Viewer1->fileLineCount();
    // Total shows "?" for as long as the line count is unknown.
    sections_[1]->setText(QStringLiteral("Total: ") + (count ? toQt(FormatThousands(*count)) : QStringLiteral("?")));
    sections_[2]->setText(QStringLiteral("Top: ") + QString::number(Viewer1->topFileLine() + 1).leftJustified(5));
    sections_[3]->setText(QStringLiteral("Bytes: ") + toQt(FormatThousands(Viewer1->fileSize())));
    // The selection may have changed, so the Copy entry's enabled state is refreshed as well.
    Clipboard1Click();
}

void TfrmView::File1Click()
{
    Print1->setEnabled(fileHasLines());
}

void TfrmView::Clipboard1Click()
{
    SelectAll1->setEnabled(fileHasLines());
    Copy1->setEnabled(Viewer1->hasSelection());
}

void TfrmView::Search1Click()
{
    const bool lines = fileHasLines();
    Find1->setEnabled(lines);
    GotoLine1->setEnabled(lines);
    // Find next needs an earlier search text, and the shared dialog may not exist yet.
    FindNext1->setEnabled(lines && FindDlg() && !FindDlg()->searchText().empty());
}

void TfrmView::Open1Click()
{
    // The dialog starts in the folder of the file shown.
    const std::string shown = Viewer1->fileName();
    // Everything up to and including the last '/' is the start folder; a name without a slash
    // gives an empty folder.
    const auto slash = shown.rfind('/');
    const auto path =
        DialogService::openFile(this, "Open", slash == std::string::npos ? std::string() : shown.substr(0, slash + 1));
    if (!path)
        return;
    // Unlike FormShow this leaves FileName unchanged; only the viewer and the caption change.
    Viewer1->openFile(*path);
    setWindowTitle(QStringLiteral("View File : ") + toQt(*path));
    Search1Click();
    Clipboard1Click();
}

void TfrmView::Print1Click()
{
    const bool selection = Viewer1->hasSelection();
    // The dialog is told whether a selection exists.
    const PrintAnswer answer = DialogService::print(this, selection);
    if (answer == PrintAnswer::Cancel)
        return;
    // The wait cursor stays up until the method returns, error message included.
    const WaitCursor wait;
    TextPrinter& printer = PrinterService::textPrinter();
    auto write = [&printer](const QString& line) { return printer.writeLine(line.toStdString()); };
    bool ok = printer.begin(Viewer1->font());
    // Selection printing needs both that answer and a selection that still exists.
    if (ok && answer == PrintAnswer::Selection && selection) {
        const TextPos s = Viewer1->selectionStart();
        const TextPos e = Viewer1->selectionEnd();
        // Prints from the selection's first line to its last inclusive, stopping at the first
        // failed write.
        for (std::int64_t n = s.line; ok && n <= e.line; ++n) {
            QString text = Viewer1->lineText(n);
            if (n == e.line)
                text.truncate(e.column);
            if (n == s.line)
                text.replace(0, std::min<qsizetype>(s.column, text.size()), QString(s.column, QLatin1Char(' ')));
            ok = write(text);
        }
    } else if (ok) {
        // For the whole file an unknown line count is forced first, so that every line is printed.
        if (!Viewer1->lineCount())
            Viewer1->forceCount();
        const std::int64_t count = Viewer1->lineCount().value_or(0);
        for (std::int64_t n = 0; ok && n < count; ++n)
            ok = write(Viewer1->lineText(n));
    }
    // end is called even after a failed write, so the print job is closed either way.
    printer.end();
    if (!ok)
        ShowPrintError();
}

void TfrmView::PrintSetup1Click()
{
    DialogService::printerSetup(this);
}

void TfrmView::Exit1Click()
{
    close();
}

void TfrmView::btCloseClick()
{
    close();
}

void TfrmView::Copy1Click()
{
    // Nothing happens without a selection; a copy that fails is reported as too large.
    if (Viewer1->hasSelection() && !Viewer1->copyToClipboard())
        ShowErrorBox("The selection is too large to copy to the clipboard");
}

void TfrmView::SelectAll1Click()
{
    Viewer1->selectAll();
}

void TfrmView::searchAndReport(const std::string& text, bool backward, bool matchCase, bool global)
{
    // When search finds nothing, the user is shown the text that was searched for.
    if (!Viewer1->search(text, FindOptions{backward, matchCase, global}))
        ShowInfoBox("Search string '" + text + "' not found");
}

void TfrmView::Find1Click()
{
    TFindDlg* dlg = FindDlg();
    // A missing dialog or a cancelled one searches nothing.
    if (!dlg || dlg->exec() != QDialog::Accepted)
        return;
    searchAndReport(dlg->searchText(), dlg->backward(), dlg->matchCase(), dlg->global());
    // The Search menu is refreshed so that Find next becomes available once there is a search
    // text.
    Search1Click();
}

void TfrmView::FindNext1Click()
{
    const TFindDlg* dlg = FindDlg();
    if (!dlg || dlg->searchText().empty())
        return;
    // Find next always goes on from the caret, whatever the dialog says.
    searchAndReport(dlg->searchText(), dlg->backward(), dlg->matchCase(), false);
}

void TfrmView::GotoLine1Click()
{
    // The count is forced so that the prompt shows the real number of file lines.
    if (!Viewer1->fileLineCount())
        Viewer1->forceCount();
    const std::string prompt = "Enter line number (1 to " + std::to_string(Viewer1->fileLineCount().value_or(0)) + ")";
    const auto answer = InputBox("Go to line number", prompt, "", this);
    if (!answer)
        return;
    // Text that is not a whole number is ignored; values below 1 go to the first line, so 0 or -5
    // both reach index 0.
    if (const auto n = wholeNumber(*answer))
        Viewer1->goToFileLine(std::max<std::int64_t>(*n, 1) - 1);
}

void TfrmView::TabSize1Click()
{
    const auto answer = InputBox("Tab Size", "Enter tab size", std::to_string(Viewer1->tabSize()), this);
    if (!answer)
        return;
    if (const auto n = wholeNumber(*answer))
        Viewer1->setTabSize(static_cast<int>(std::clamp<std::int64_t>(*n, INT_MIN, INT_MAX)));
}

void TfrmView::TabExpansion1Click()
{
    Viewer1->setTabExpansion(TabExpansion1->isChecked());
}

void TfrmView::HexMode1Click()
{
    const bool on = HexMode1->isChecked();
    Viewer1->setHexMode(on);
    (on ? rbHex : rbAscii)->setChecked(true);
}

void TfrmView::rbAsciiClick()
{
    HexMode1->setChecked(false);
    Viewer1->setHexMode(false);
}

void TfrmView::rbHexClick()
{
    HexMode1->setChecked(true);
    Viewer1->setHexMode(true);
}

void TfrmView::Font1Click()
{
    if (const auto font = DialogService::font(this, Viewer1->font(), true))
        Viewer1->setFont(*font);
}

void TfrmView::btStringsClick()
{
    const std::string source = Viewer1->fileName();
    // The temporary file lives until this method returns, after the nested viewer has closed, and
    // is removed then.
    const TempFile strings("str");
    {
        const WaitCursor wait;
        // The error message names the temporary folder the file could not be created in.
        if (!strings.ok()) {
            ShowErrorBox("Could not create a temporary file in " + QFile::encodeName(QDir::tempPath()).toStdString());
            return;
        }
        try {
            // A failure reported in the result is shown and the viewer still opens; an exception
            // is shown and nothing is viewed.
            const ExtractResult result = ExtractStringsToFile(source, strings.path(), 5, 100);
            if (!result.ok)
                ShowErrorBox(result.message);
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
            return;
        }
    }
    // The wait cursor is gone before the nested modal viewer opens as a child of this dialog.
    TfrmView view(this);
    view.FileName = strings.path();
    // The strings view gets no peek or hex controls of its own.
    view.hideStringsControls();
    view.exec();
}

void TfrmView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // A drag is accepted only when its first URL is a local file.
    if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void TfrmView::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls() || mime->urls().isEmpty() || !mime->urls().constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    // The local path is put in the file system's encoding before it is opened.
    filesDropped(QFile::encodeName(mime->urls().constFirst().toLocalFile()).toStdString());
}

// Only the first dropped file is opened, by its whole path. The caption and
// the menus stay as they were.
void TfrmView::filesDropped(const std::string& path)
{
    Viewer1->openFile(path);
    // A minimized window is restored; any other window is raised and given focus.
    if (isMinimized()) {
        showNormal();
    } else {
        raise();
        activateWindow();
    }
}
