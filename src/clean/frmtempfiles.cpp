/*
 * Edits the list of temporary file types stored under the "TempFiles" section of the settings
 * file, shown in a sorted FileTypeList with Add, Delete, Clear all, Defaults and Close buttons
 * beside it. The list is loaded from disk and the window centred only on the first show, and it is
 * written back in done(), which each way of closing passes through. Add takes one or more types
 * from the extension picker, Delete and Clear all ask before removing more than one line, and
 * Defaults merges in a fixed set of patterns. Each addition skips lines the list already holds.
 */
#include "frmtempfiles.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"
#include "statistics/frmselectextension.h"
#include "widgets/filetypelist.h"
#include "widgets/messages.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

namespace {

// The settings section the list is loaded from and saved to; the command-line clean reads the same
// "TempFiles" section.
constexpr char kSection[] = "TempFiles";

// Sets the Qt object name and hands the widget back, so a widget can be created and named in one
// expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Plain text keeps characters in these texts from being read as rich-text markup, and word wrap
// keeps the long notes inside the fixed dialog width.
QLabel* makeText(QWidget* parent, const char* name, const char* text)
{
    auto* label = named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmTempFiles::TfrmTempFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTempFiles"));
    setWindowTitle(QStringLiteral("Temporary file extensions"));

    Label4 = makeText(this, "Label4", "Temporary file extensions");
    QFont heading = Label4->font();
    // The heading is 1.6 times the default size: a 9 pt font becomes 14.4 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    heading.setBold(true);
    Label4->setFont(heading);
    QPalette navy = Label4->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label4->setPalette(navy);
    Label2 = makeText(this, "Label2",
                      "Some common temporary file extensions are .TMP, .TEMP, .$$$, .OLD and .BAK.  It is your "
                      "responsibility to ensure that you have selected the proper extensions for file deletion.");
    Label3 = makeText(this, "Label3",
                      ".FTS files may deleted if you're really short of space.  They are Windows help file searching "
                      "add-ons.  They can be re-generated as needed.");

    PickList1 = named(new FileTypeList(this), "PickList1");
    PickList1->setSorted(true);
    PickList1->setToolTip(QStringLiteral("List of temporary file extensions and types"));

    // With autoDefault off, a button does not become the dialog's default when it gets focus. The
    // minimum size goes through UiScale::px, like the dialog's fixed size.
    const auto addButton = [this](const char* name, const char* caption, const char* hint) {
        auto* button = named(new QPushButton(QString::fromLatin1(caption), this), name);
        button->setToolTip(QString::fromLatin1(hint));
        button->setAutoDefault(false);
        button->setMinimumSize(UiScale::px(75), UiScale::px(25));
        return button;
    };
    btAdd = addButton("btAdd", "&Add", "Add a file extension to this list");
    btDelete = addButton("btDelete", "&Delete", "Delete a file extension");
    btClear = addButton("btClear", "&Clear all", "Clear all extensions");
    btDefaults = addButton("btDefaults", "D&efaults", "Inserts some default temporary file extensions");
    btClose = addButton("btClose", "Close", "Close window");
    connect(btAdd, &QPushButton::clicked, this, &TfrmTempFiles::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmTempFiles::btDeleteClick);
    connect(btClear, &QPushButton::clicked, this, &TfrmTempFiles::btClearClick);
    connect(btDefaults, &QPushButton::clicked, this, &TfrmTempFiles::btDefaultsClick);
    // accept() ends in done(), so Close stores the list just as Esc or the title bar does.
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btAdd, btDelete, btClear, btDefaults})
        buttons->addWidget(b);
    // The stretch pushes Close to the bottom of the column, away from the four edit buttons.
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* middle = new QHBoxLayout;
    middle->addWidget(PickList1, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addLayout(middle, 1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    setFixedSize(UiScale::px(440), UiScale::px(400));
}

void TfrmTempFiles::showEvent(QShowEvent* event)
{
    // shown_ limits loading and centring to the first show, so showing the dialog again keeps the
    // edits in the list instead of reading the file again.
    if (!shown_) {
        shown_ = true;
        ReadInFromDisk();
        TWinPlace::centre(this);
    }
    QDialog::showEvent(event);
}

void TfrmTempFiles::ReadInFromDisk()
{
    PickList1->setLines(LoadList(kSection));
}

void TfrmTempFiles::WriteOutToDisk()
{
    // Only ProfileWriteError is caught here; after its message is shown, the dialog still closes
    // and the edits in the list are not stored.
    try {
        SaveList(kSection, PickList1->lines());
    } catch (const ProfileWriteError& e) {
        ShowErrorBox(e.what());
    }
}

void TfrmTempFiles::done(int result)
{
    // The list is written before the base class closes the dialog, and a failed write does not
    // stop the close.
    WriteOutToDisk();
    QDialog::done(result);
}

// Lines added here are never added twice, whatever their case.
void TfrmTempFiles::btAddClick()
{
    TfrmSelectExtension picker(this);
    // Cancelling the picker leaves the list as it was.
    if (picker.exec() != QDialog::Accepted)
        return;
    // Several chosen types come from the picker as finished lines. A single type is built as
    // pattern, TAB, description, and an empty pattern or the catch-all "*.*" is not added.
    if (picker.multipleChosen)
        PickList1->addMissingLines(picker.selectedLines());
    else if (!picker.chosenPattern.empty() && picker.chosenPattern != "*.*")
        PickList1->addMissingLines({picker.chosenPattern + "\t" + picker.chosenDescription});
}

void TfrmTempFiles::btDeleteClick()
{
    const int count = PickList1->selectedCount();
    // Only a selection of more than one asks first, and any answer but Yes stops. Zero or one
    // selected line is removed without a question.
    if (count > 1 && AskYesNoCancel("Really delete " + std::to_string(count) + " extensions?") != Answer::Yes)
        return;
    PickList1->removeSelectedLines();
}

void TfrmTempFiles::btClearClick()
{
    // No and Cancel both leave the list untouched.
    if (AskYesNoCancel("Really clear out all extensions?") == Answer::Yes)
        PickList1->clear();
}

// More than the three a list never saved starts with; nothing is removed.
// No ".fts", as in those three: here that is a FITS image (astronomers'
// data), not a help index that can be made again.
void TfrmTempFiles::btDefaultsClick()
{
    std::vector<std::string> lines;
    // Each extension becomes a pattern before FileTypeListLine turns it into a list line: ".tmp"
    // becomes "*.tmp".
    for (const char* ext : {".tmp", ".temp", ".bak", ".old", ".$$$"})
        lines.push_back(FileTypeListLine(std::string("*") + ext));
    PickList1->addMissingLines(lines);
}
