/*
 * Builds the extension picker dialog in code and fills its list from the registered extensions the
 * first time it is shown. A click on a list line copies that line's pattern into the edit box. OK
 * or a double click turns the edit box into chosenPattern and chosenDescription through
 * PatternFromTypedText and FileTypeListLine, unless several lines are selected, in which case only
 * multipleChosen is set. patterns_ and lBox's lines are filled together, so one row index serves
 * both.
 */
#include "frmselectextension.h"

#include "extensionchoice.h"

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "widgets/filetypelist.h"
#include "widgets/qttext.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "*.html" fills the box exactly.
constexpr int kEditMaxLength = 6;

template <class Widget> Widget* named(Widget* widget, const char* name)
{
    // Returning the widget lets creation, naming and assignment share one statement.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmSelectExtension::TfrmSelectExtension(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectExtension"));
    setWindowTitle(QStringLiteral("Select a file extension"));

    Label1 = named(
        new QLabel(QStringLiteral("Type in a new file extension or select one or many from the list below:"), this),
        "Label1");
    Label1->setWordWrap(true);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setMaxLength(kEditMaxLength);
    lBox = named(new FileTypeList(this), "lBox");
    lBox->setToolTip(QStringLiteral("Double click to select, Ctrl-click to select more than one"));
    Label2 = named(
        new QLabel(QStringLiteral("Hint: Drag mouse or use ctrl-click to select multiple file extensions."), this),
        "Label2");
    Label2->setWordWrap(true);
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setMinimumSize(UiScale::px(75), UiScale::px(25));

    // OK passes false, so it closes the dialog even when several lines are selected.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(false); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(lBox, &FileTypeList::itemClicked, this, &TfrmSelectExtension::lBoxClick);
    connect(lBox, &FileTypeList::itemDoubleClicked, this, [this] { BitBtn1Click(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(lBox, 1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    resize(UiScale::px(360), UiScale::px(380));
}

std::vector<std::string> TfrmSelectExtension::selectedLines() const
{
    return lBox->selectedLines();
}

void TfrmSelectExtension::showEvent(QShowEvent* event)
{
    // FormShow runs only on the first show, so showing the dialog again keeps the list and what
    // the user typed.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmSelectExtension::FormShow()
{
    FillRegisteredExtensions(patterns_, false);
    std::vector<std::string> lines;
    lines.reserve(patterns_.size());
    for (const std::string& pattern : patterns_)
        lines.push_back(FileTypeListLine(pattern));
    lBox->setLines(lines);
    // The first registered pattern is offered in the edit box, selected so typing replaces it.
    if (!patterns_.empty())
        Edit1->setText(toQt(patterns_.front()));
    Edit1->selectAll();
    Edit1->setFocus();
    TWinPlace::centre(this);
}

void TfrmSelectExtension::lBoxClick()
{
    const int row = lBox->currentIndex().row();
    // row is -1 when the list has no current item; the bound check also covers a list longer than
    // patterns_.
    if (row >= 0 && static_cast<size_t>(row) < patterns_.size())
        Edit1->setText(toQt(patterns_[static_cast<size_t>(row)]));
}

void TfrmSelectExtension::BitBtn1Click(bool fromDoubleClick)
{
    if (lBox->selectedCount() > 1) {
        multipleChosen = true;
        // A double click with several lines selected records the choice but leaves the dialog
        // open.
        if (!fromDoubleClick)
            accept();
        return;
    }
    multipleChosen = false;
    chosenPattern = PatternFromTypedText(Edit1->text().toStdString());
    chosenDescription.clear();
    if (!chosenPattern.empty()) {
        const std::string line = FileTypeListLine(chosenPattern);
        // The description is the text after the first TAB; with no TAB, find gives npos, npos + 1
        // wraps to 0, and the whole line is taken.
        chosenDescription = line.substr(line.find('\t') + 1);
    }
    accept();
}
