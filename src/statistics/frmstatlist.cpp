/*
 * A dialog that edits a list of file-type lines stored in a profile section. The list is loaded
 * from that section the first time the dialog is shown. Add opens TfrmSelectExtension and appends
 * lines whose text is new, ignoring case. Delete removes the selected lines, and Clear empties the
 * list. The count label is updated after every change, and the list is saved only through the
 * Close button or a bare Esc.
 */
#include "frmstatlist.h"

#include "frmselectextension.h"

#include "core/settingsfile.h"
#include "platform/profilefile.h"
#include "widgets/filetypelist.h"
#include "widgets/messages.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a dialog button: the text and hint are read as UTF-8, and the minimum size is 75×25
// before scaling.
QPushButton* button(const char* text, const char* name, const char* hint, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setMinimumSize(UiScale::px(75), UiScale::px(25));
    return b;
}

} // namespace

TfrmStatList::TfrmStatList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatList"));
    setWindowTitle(QStringLiteral("File types"));

    auto* Label1 = new QLabel(QStringLiteral("File Types"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    PickList1 = new FileTypeList(this);
    PickList1->setObjectName(QStringLiteral("PickList1"));
    PickList1->setSorted(true);
    PickList1->setToolTip(QStringLiteral("List of temporary file extensions and types"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* Label2 =
        new QLabel(QStringLiteral("Hint: Drag mouse or use ctrl-click to select multiple file types."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    btAdd = button("&Add", "btAdd", "Add a file extension to this list", this);
    btDelete = button("&Delete", "btDelete", "Delete a file extension", this);
    btClear = button("&Clear all", "btClear", "Clear all extensions", this);
    btClose = button("Close", "btClose", "Close window", this);

    connect(btAdd, &QPushButton::clicked, this, &TfrmStatList::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmStatList::btDeleteClick);
    connect(btClear, &QPushButton::clicked, this, &TfrmStatList::btClearClick);
    connect(btClose, &QPushButton::clicked, this, &TfrmStatList::btCloseClick);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btAdd, btDelete, btClear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* middle = new QHBoxLayout;
    middle->addWidget(PickList1, 1);
    middle->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(lblCount);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(Label2);
    resize(UiScale::px(380), UiScale::px(320));
}

void TfrmStatList::showEvent(QShowEvent* event)
{
    // FormShow runs only on the first show, so showing the dialog again after a hide keeps unsaved
    // edits instead of reloading them.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmStatList::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Close button (which saves); the title bar's close is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmStatList::FormShow()
{
    PickList1->setLines(LoadList(section));
    updateCount();
    TWinPlace::centre(this);
}

void TfrmStatList::updateCount()
{
    lblCount->setText(QStringLiteral("%1 available").arg(PickList1->lineCount()));
}

void TfrmStatList::btAddClick()
{
    TfrmSelectExtension picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const auto add = [this](const std::string& line) {
        // Lines that differ only in case are skipped, so the same extension in another case is not
        // added twice.
        if (!PickList1->containsWithoutCase(line))
            PickList1->addLine(line);
    };
    if (picker.multipleChosen) {
        for (const std::string& line : picker.selectedLines())
            add(line);
    } else if (!picker.chosenPattern.empty() && picker.chosenPattern != "*.*") {
        add(picker.chosenPattern + "\t" + picker.chosenDescription);
    }
    updateCount();
}

void TfrmStatList::btDeleteClick()
{
    const int selected = PickList1->selectedCount();
    // Only a selection of more than one asks for confirmation; a single selected line is deleted
    // without asking.
    if (selected > 1 && AskYesNoCancel("Really delete " + std::to_string(selected) + " extensions?") != Answer::Yes)
        return;
    PickList1->removeSelectedLines();
    updateCount();
}

void TfrmStatList::btClearClick()
{
    if (AskYesNoCancel("Really clear out all extensions?") != Answer::Yes)
        return;
    PickList1->setLines({});
    updateCount();
}

void TfrmStatList::btCloseClick()
{
    try {
        // A failed save shows its error, but the dialog still closes through accept, so those
        // edits are not stored.
        SaveList(section, PickList1->lines());
    } catch (const ProfileWriteError& e) {
        ShowErrorBox(e.what());
    }
    accept();
}
