/*
 * Builds the find dialog's search box, its two direction radio buttons and two option check boxes,
 * and records the first dialog constructed in a file-level pointer that FindDlg() hands out. The
 * destructor clears that pointer only when the dialog being destroyed is the recorded one, so a
 * second dialog neither takes the slot nor empties it. The getters read the widgets directly, so
 * they return whatever was last left in them, whether the dialog was accepted or cancelled.
 */
#include "frmfinddlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Set by the first constructor and cleared only by that same dialog's destructor.
TFindDlg* theFindDlg = nullptr;
}

TFindDlg* FindDlg()
{
    return theFindDlg;
}

TFindDlg::TFindDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QStringLiteral("Find"));

    GroupBox1 = new QGroupBox(QStringLiteral("&Search Text"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* textLayout = new QVBoxLayout(GroupBox1);
    textLayout->addWidget(Edit1);

    GroupBox2 = new QGroupBox(QStringLiteral("Search &Options"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    RadioButton1 = new QRadioButton(QStringLiteral("Search &Forward"), GroupBox2);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Forward is the starting direction; backward() looks only at RadioButton2, and the two radio
    // buttons share a parent, so checking one unchecks the other.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Search &Backward"), GroupBox2);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    CheckBox1 = new QCheckBox(QStringLiteral("&Match Case"), GroupBox2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("&Global Search"), GroupBox2);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* options = new QGridLayout(GroupBox2);
    options->addWidget(RadioButton1, 0, 0);
    options->addWidget(RadioButton2, 1, 0);
    options->addWidget(CheckBox1, 0, 1);
    options->addWidget(CheckBox2, 1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, so pressing Enter in the search box accepts the dialog.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);
    // A fixed dialog border: the size the contents need, no resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!theFindDlg)
        theFindDlg = this;
}

TFindDlg::~TFindDlg()
{
    if (theFindDlg == this)
        theFindDlg = nullptr;
}

std::string TFindDlg::searchText() const
{
    return Edit1->text().toStdString();
}

bool TFindDlg::backward() const
{
    return RadioButton2->isChecked();
}

bool TFindDlg::matchCase() const
{
    return CheckBox1->isChecked();
}

bool TFindDlg::global() const
{
    return CheckBox2->isChecked();
}
