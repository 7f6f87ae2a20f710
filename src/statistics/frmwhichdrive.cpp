/*
 * Runs a three-page wizard inside one fixed-size dialog. Page one picks drives from a
 * multi-selection list. Page two chooses all files or a list mode. Page three picks type lines
 * from the "Include" or "Exclude" list. The three panels share one grid cell, and showPanel
 * decides which one is visible and which button is the default. The drive and type lists are
 * loaded once, at the first show. After accept, the caller reads the answer through
 * selectedDrives, selectedTypes and mode.
 */
#include "frmwhichdrive.h"

#include "frmstatlist.h"

#include "core/filehelpers.h"
#include "core/settingsfile.h"
#include "platform/asciicase.h"
#include "widgets/filetypelist.h"
#include "widgets/qttext.h"
#include "widgets/selectmenu.h"
#include "widgets/uiscale.h"
#include "widgets/winplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(const char* text, const char* name, QWidget* parent)
{
    auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
    // The minimum size goes through UiScale::px, so buttons grow with the display scale.
    b->setMinimumSize(UiScale::px(75), UiScale::px(25));
    return b;
}

QLabel* heading(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // font() returns a copy, so the bold flag only takes effect once the copy is set back on the
    // label.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge, in the order they are given.
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

TfrmWhichDrive::TfrmWhichDrive(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWhichDrive"));
    setWindowTitle(QStringLiteral("Which drives and file types?"));

    Panel1 = named(new QWidget(this), "Panel1");
    pckDrive = named(new QListWidget(Panel1), "pckDrive");
    // In MultiSelection each click toggles one item, so several drives can be picked without
    // modifier keys.
    pckDrive->setSelectionMode(QAbstractItemView::MultiSelection);
    btNext1 = button("&Next >>", "btNext1", Panel1);
    btCancel1 = button("Cancel", "btCancel1", Panel1);
    auto* page1 = new QVBoxLayout(Panel1);
    page1->addWidget(heading("Which drives?", Panel1));
    page1->addWidget(pckDrive, 1);
    page1->addLayout(buttonRow({btNext1, btCancel1}));

    Panel2 = named(new QWidget(this), "Panel2");
    rbAll = named(new QRadioButton(QStringLiteral("&All files"), Panel2), "rbAll");
    rbInclude = named(new QRadioButton(QStringLiteral("&Selected file types only"), Panel2), "rbInclude");
    rbExclude = named(new QRadioButton(QStringLiteral("All files &except selected file types"), Panel2), "rbExclude");
    // With All files checked by default, Next on page two accepts at once with mode selectAll.
    rbAll->setChecked(true);
    btPrior2 = button("<< &Previous", "btPrior2", Panel2);
    btNext2 = button("&Next >>", "btNext2", Panel2);
    auto* page2 = new QVBoxLayout(Panel2);
    page2->addWidget(heading("Which file types?", Panel2));
    page2->addWidget(rbAll);
    page2->addWidget(rbInclude);
    page2->addWidget(rbExclude);
    page2->addStretch();
    page2->addLayout(buttonRow({btPrior2, btNext2}));

    Panel3 = named(new QWidget(this), "Panel3");
    lblSelect = named(heading("", Panel3), "lblSelect");
    lblOf = named(new QLabel(Panel3), "lblOf");
    PickList1 = named(new FileTypeList(Panel3), "PickList1");
    PickList1->setClickToggles(true);
    btEdit = button("&Add/Delete", "btEdit", Panel3);
    btEdit->setToolTip(QStringLiteral("Add, delete file types"));
    btPrior3 = button("<< &Previous", "btPrior3", Panel3);
    btOK = button("OK", "btOK", Panel3);
    // OK stays disabled until PickList1Click sees at least one type line and one drive selected.
    btOK->setEnabled(false);
    auto* top3 = new QHBoxLayout;
    top3->addWidget(lblSelect, 1);
    top3->addWidget(lblOf);
    auto* page3 = new QVBoxLayout(Panel3);
    page3->addLayout(top3);
    page3->addWidget(PickList1, 1);
    auto* row3 = buttonRow({btPrior3, btOK});
    // Inserting at index 0, before the row's stretch, puts Add/Delete at the left while Previous
    // and OK stay at the right.
    row3->insertWidget(0, btEdit);
    page3->addLayout(row3);

    // After selecting all or none, the menu action calls the click handler itself, so the Next or
    // OK state matches the new selection.
    AddSelectMenu(pckDrive, [this](bool on) {
        on ? pckDrive->selectAll() : pckDrive->clearSelection();
        pckDriveClick();
    });
    AddSelectMenu(PickList1, [this](bool on) {
        PickList1->selectAllLines(on);
        PickList1Click();
    });
    connect(pckDrive, &QListWidget::itemSelectionChanged, this, &TfrmWhichDrive::pckDriveClick);
    connect(PickList1, &FileTypeList::itemSelectionChanged, this, &TfrmWhichDrive::PickList1Click);
    connect(btNext1, &QPushButton::clicked, this, [this] { showPanel(Panel2, btNext2); });
    connect(btCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btPrior2, &QPushButton::clicked, this, [this] { showPanel(Panel1, btNext1); });
    connect(btNext2, &QPushButton::clicked, this, &TfrmWhichDrive::btNext2Click);
    connect(btEdit, &QPushButton::clicked, this, &TfrmWhichDrive::btEditClick);
    connect(btPrior3, &QPushButton::clicked, this, [this] { showPanel(Panel2, btNext2); });
    connect(btOK, &QPushButton::clicked, this, &TfrmWhichDrive::btOKClick);

    // The three pages lie on top of each other; the window is one page's size.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(UiScale::px(3), UiScale::px(3), UiScale::px(3), UiScale::px(3));
    // All three panels go into cell 0,0; showPanel keeps exactly one of them visible.
    for (QWidget* panel : {Panel1, Panel2, Panel3})
        layout->addWidget(panel, 0, 0);
    setFixedSize(UiScale::px(380), UiScale::px(300));
    showPanel(Panel1, btNext1);
}

std::vector<std::string> TfrmWhichDrive::selectedDrives() const
{
    std::vector<std::string> out;
    // Walks the items in list order, not click order, and keeps the text of the selected ones.
    for (int i = 0; i < pckDrive->count(); ++i)
        if (pckDrive->item(i)->isSelected())
            out.push_back(pckDrive->item(i)->text().toStdString());
    return out;
}

std::vector<std::string> TfrmWhichDrive::selectedTypes() const
{
    return PickList1->selectedLines();
}

void TfrmWhichDrive::showEvent(QShowEvent* event)
{
    // shown_ makes FormShow run only on the first show, so later re-shows keep the user's choices.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmWhichDrive::FormShow()
{
    // drives.current indexes drives.lines, not the widget. Because skipped lines shift the
    // positions, the item to select is the one just added. For example, with lines "A:", "C:",
    // "D:" and current 2, the widget holds C: and D:, and D: is selected.
    const DriveLines drives = DriveCheckListLines();
    pckDrive->clear();
    for (size_t i = 0; i < drives.lines.size(); ++i) {
        const std::string& line = drives.lines[i];
        // An empty line is read as a space, so it is listed rather than skipped.
        const char letter = upperAscii(line.empty() ? ' ' : line.front());
        if (letter == 'A' || letter == 'B')
            continue;
        pckDrive->addItem(toQt(line));
        // When the current drive is not listed, nothing is selected and Next waits for a choice.
        if (static_cast<int>(i) == drives.current)
            pckDrive->item(pckDrive->count() - 1)->setSelected(true);
    }
    reloadTypes();
    showPanel(Panel1, btNext1);
    mode_ = TTypeSelection::Mode::selectAll;
    // Sets Next's enabled state from whichever drive was preselected.
    pckDriveClick();
    TWinPlace::centre(this);
}

void TfrmWhichDrive::showPanel(QWidget* panel, QPushButton* defaultButton)
{
    for (QWidget* p : {Panel1, Panel2, Panel3})
        p->setVisible(p == panel);
    for (QPushButton* b : {btNext1, btNext2, btOK})
        b->setDefault(b == defaultButton);
}

const char* TfrmWhichDrive::section() const
{
    // Any state other than Include, All files included, maps to "Exclude".
    return rbInclude->isChecked() ? "Include" : "Exclude";
}

void TfrmWhichDrive::reloadTypes()
{
    PickList1->setLines(LoadList(section()));
    // A reload always drops the selection, which is why OK is disabled and the count reads "0/N".
    PickList1->selectAllLines(false);
    btOK->setEnabled(false);
    lblOf->setText(QStringLiteral("0/%1").arg(PickList1->lineCount()));
}

void TfrmWhichDrive::pckDriveClick()
{
    btNext1->setEnabled(!pckDrive->selectedItems().isEmpty());
}

void TfrmWhichDrive::PickList1Click()
{
    const int selected = PickList1->selectedCount();
    // The label shows selected lines over all lines, for example "3/10".
    lblOf->setText(QStringLiteral("%1/%2").arg(selected).arg(PickList1->lineCount()));
    btOK->setEnabled(selected > 0 && !pckDrive->selectedItems().isEmpty());
}

void TfrmWhichDrive::btNext2Click()
{
    btOK->setEnabled(false);
    // All files skips page three and accepts directly.
    if (rbAll->isChecked()) {
        mode_ = TTypeSelection::Mode::selectAll;
        accept();
        return;
    }
    lblSelect->setText(rbInclude->isChecked() ? QStringLiteral("Selected file types only")
                                              : QStringLiteral("All file types except ..."));
    // Reloading here means switching between Include and Exclude on page two always shows the
    // right list and forgets any earlier picks.
    reloadTypes();
    showPanel(Panel3, btOK);
}

void TfrmWhichDrive::btEditClick()
{
    // The editor works on the same section as page three and runs modally.
    TfrmStatList editor(this);
    editor.section = section();
    editor.exec();
    // The reload happens whatever the editor returned, so any type selection on page three is
    // cleared.
    reloadTypes();
}

void TfrmWhichDrive::btOKClick()
{
    mode_ = rbAll->isChecked()       ? TTypeSelection::Mode::selectAll
            : rbInclude->isChecked() ? TTypeSelection::Mode::selectInclude
                                     : TTypeSelection::Mode::selectExclude;
    accept();
}
