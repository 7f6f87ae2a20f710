/*
 * Builds the file details dialog: a picture, five raised panels of labelled values, a read-only
 * version list and four buttons, all placed at design coordinates scaled by UiScale. On its first
 * showing it reads the file's details once into details_, fills the labels, and either fills the
 * version list or hides it and shortens the window. Print lays out the report from that same
 * details_, while Run and View act on FileName directly. FileName must be set before the dialog is
 * shown.
 */
#include "frmdetails.h"

#include "fileicon.h"
#include "frmview.h"

#include "core/texthelpers.h"
#include "platform/desktopopen.h"
#include "platform/fileops.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/reports.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Design sizes (see UiScale).
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 440;
constexpr int kMargin = 10;
constexpr int kPanelLeft = 56;
constexpr int kValueLeft = 120;
constexpr int kRow = 18;
constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 90;

using UiScale::px;

} // namespace

TfrmDetails::TfrmDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetails"));
    setWindowTitle(QStringLiteral("File Details"));
    setFixedSize(UiScale::size(kClientWidth, kClientHeight));

    // 36 by 45 design pixels leave room around the 32-pixel icon set later.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(UiScale::rect(kMargin, kMargin, 36, 45));
    Image1->setAlignment(Qt::AlignCenter);

    // Sizes, dates and attributes are values: their labels hold the widest
    // of each whole. The name and the type are elided if need be.
    const QString date = ValueFit::date().widestText(font()) + QStringLiteral("  127 years 11 months ago");
    // Each label is sized for the widest value it can hold, so its width does not depend on the
    // file shown.
    const ValueFit sizeBytes = ValueFit::widest({ValueFit::widestSize() + QStringLiteral(" bytes")});
    const ValueFit sizeK = ValueFit::widest({QStringLiteral("Cluster size: ") + toQt(FormatThousands(99'999'999)) +
                                             QStringLiteral("  Clusters used : ") + ValueFit::widestSize()});
    const ValueFit attributes =
        ValueFit::widest({QStringLiteral(" ReadOnly Hidden System VolumeID Directory Archive")});

    // Panel heights follow 10 + 18 per row: 28 for one row, 46 for two, 64 for three. Each panel
    // starts 4 below the last: 10 + 28 + 4 = 42, 42 + 28 + 4 = 74, 74 + 46 + 4 = 124, 124 + 64 + 4
    // = 192.
    Panel1 = panel("Panel1", 10, 28, "Label1", "Name of file:");
    lblFileName = valueLabel(Panel1, "lblFileName", 5, ValueFit::path());
    Panel6 = panel("Panel6", 42, 28, "Label2", "Type of file:");
    lblFileType = valueLabel(Panel6, "lblFileType", 5, ValueFit::text());
    Panel2 = panel("Panel2", 74, 46, "Label3", "Size:");
    lblSizeBytes = valueLabel(Panel2, "lblSizeBytes", 5, sizeBytes);
    lblSizeK = valueLabel(Panel2, "lblSizeK", 5 + kRow, sizeK);
    Panel3 = panel("Panel3", 124, 64, "Label4", "Creation date:");
    // panel only makes the first row's caption, so the captions for the second and third date rows
    // are added here.
    for (const auto& [name, caption, y] :
         {std::tuple{"Label5", "Modification date:", 5 + kRow}, std::tuple{"Label6", "Access date:", 5 + 2 * kRow}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), Panel3);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(UiScale::rect(8, y, kValueLeft - 12, kRow));
    }
    lblCreate = valueLabel(Panel3, "lblCreate", 5, ValueFit::widest({date}));
    lblModify = valueLabel(Panel3, "lblModify", 5 + kRow, ValueFit::widest({date}));
    lblAccess = valueLabel(Panel3, "lblAccess", 5 + 2 * kRow, ValueFit::widest({date}));
    Panel4 = panel("Panel4", 192, 28, "Label7", "Attributes:");
    lblAttributes = valueLabel(Panel4, "lblAttributes", 5, attributes);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Giving the memo's base the button colour makes it read as part of the window rather than an
    // input field.
    Memo1->setBackgroundRole(QPalette::Button);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);
    // The version list fills the space between the panels and the buttons,
    // a margin clear of each.
    const int memoTop = Panel4->geometry().bottom() + 1 + px(kMargin);
    const int buttonTop = px(kClientHeight - kMargin - kButtonHeight);
    Memo1->setGeometry(px(kMargin), memoTop, px(kClientWidth - 2 * kMargin), buttonTop - px(kMargin) - memoTop);

    auto button = [this, buttonTop](const char* name, const QString& caption, const QString& hint, int x) {
        auto* bt = new QPushButton(caption, this);
        bt->setObjectName(QString::fromLatin1(name));
        bt->setToolTip(hint);
        // Keeps a button from becoming the dialog's default just by taking focus, so Enter does
        // not run or view the file.
        bt->setAutoDefault(false);
        bt->setGeometry(px(x), buttonTop, px(kButtonWidth), px(kButtonHeight));
        return bt;
    };
    btLaunch = button("btLaunch", QStringLiteral("&Run"), QStringLiteral("Run/launch associated application"), 10);
    btView = button("btView", QStringLiteral("&View"), QStringLiteral("View file"), 105);
    btPrint = button("btPrint", QStringLiteral("Print"), QStringLiteral("Print file details"), 200);
    // 608 - 10 - 90 = 508 puts Close flush with the right margin.
    btClose = button("btClose", QStringLiteral("Close"), QString(), kClientWidth - kMargin - kButtonWidth);
    connect(btLaunch, &QPushButton::clicked, this, &TfrmDetails::btLaunchClick);
    connect(btView, &QPushButton::clicked, this, &TfrmDetails::btViewClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmDetails::btPrintClick);
    // Close simply rejects the dialog.
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

QFrame* TfrmDetails::panel(const char* name, int y, int height, const char* captionName, const char* caption)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Every panel spans from x 56 to the right margin, 542 design pixels wide.
    frame->setGeometry(UiScale::rect(kPanelLeft, y, kClientWidth - kPanelLeft - kMargin, height));
    auto* label = new QLabel(QString::fromLatin1(caption), frame);
    label->setObjectName(QString::fromLatin1(captionName));
    label->setGeometry(UiScale::rect(8, 5, kValueLeft - 12, kRow));
    return frame;
}

QLabel* TfrmDetails::valueLabel(QFrame* panel, const char* name, int y, ValueFit fit)
{
    auto* label = new ValueLabel(std::move(fit), panel);
    label->setObjectName(QString::fromLatin1(name));
    // Values start at x 120 inside the panel and stop 8 short of its right edge, 414 design pixels
    // wide.
    label->setGeometry(UiScale::rect(kValueLeft, y, kClientWidth - kPanelLeft - kMargin - kValueLeft - 8, kRow));
    return label;
}

void TfrmDetails::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every showing, so the details are read and the window centred only the
    // first time. Centring follows FormShow because FormShow may shorten the window.
    if (!shown_) {
        shown_ = true;
        FormShow();
        TWinPlace::centre(this);
    }
}

void TfrmDetails::FormShow()
{
    details_ = ReadFileDetails(FileName);
    // When the path names nothing, the labels, picture and memo stay empty; details_ still holds
    // the empty details for printing.
    if (!details_.found)
        return;
    QIcon icon;
    FileIcon(FileName, icon);
    Image1->setPixmap(icon.pixmap(32, 32));

    if (details_.versionLines.empty()) {
        // No version area: the buttons move up under the panels and the
        // window ends below them.
        Memo1->hide();
        // The buttons move to where the memo would have started, and the window is cut to end one
        // margin below them.
        const int top = Panel4->geometry().bottom() + 1 + px(kMargin);
        for (QPushButton* bt : {btLaunch, btView, btPrint, btClose})
            bt->move(bt->x(), top);
        setFixedSize(width(), top + btClose->height() + px(kMargin));
    } else {
        QStringList lines;
        int widest = 0;
        for (const std::string& line : details_.versionLines) {
            lines << toQt(line);
            widest =
                std::max(widest, Memo1->fontMetrics().horizontalAdvance(lines.back().section(QLatin1Char('\t'), 0, 0)));
        }
        // One tab stop past the longest label lines the values up.
        Memo1->setTabStopDistance(widest + px(8));
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    }
    lblFileType->setText(toQt(details_.fileType));
    lblFileName->setText(toQt(details_.fileName));
    lblSizeBytes->setText(toQt(details_.sizeBytes));
    lblSizeK->setText(toQt(details_.sizeK));
    lblAccess->setText(toQt(details_.access));
    lblCreate->setText(toQt(details_.create));
    lblModify->setText(toQt(details_.modify));
    lblAttributes->setText(toQt(details_.attributes));
}

void TfrmDetails::btLaunchClick()
{
    // A result of 32 or below is treated as failure.
    if (openWithDesktop(FileName) <= 32)
        ShowErrorBox("Couldn't run " + FileName);
}

void TfrmDetails::btViewClick()
{
    // The viewer runs modally on the same file, parented to this dialog.
    TfrmView view(this);
    view.FileName = FileName;
    view.exec();
}

void TfrmDetails::btPrintClick()
{
    if (!askPrintDialog(this))
        return;
    // The report uses the details read on first showing, not a fresh read, so it matches the
    // labels on screen.
    lb = DetailsReportLines(FileName, details_);
    PrintListReport(lb, DetailsReportTitle(FileName));
}
