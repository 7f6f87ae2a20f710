/*
 * Lets the user edit a wildcard pattern in an editable combo box listing the registered file-type
 * patterns, with two labels below that describe the current text. The caller sets the text with
 * setWildcard, shows the dialog, and reads wildcard() afterwards. Each show refills the list but
 * keeps the text already in the edit field. Every edit or pick reruns cbWildCardClick, which
 * rewrites both labels.
 */
#include "frmwildcard.h"

#include "core/filehelpers.h"
#include "widgets/typedcombo.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Fixed at 75 by 25 before scaling, so both buttons match whatever their captions.
    button->setFixedSize(UiScale::size(75, 25));
    return button;
}

} // namespace

TfrmWildCard::TfrmWildCard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWildCard"));
    setWindowTitle(QStringLiteral("Wildcard pattern"));

    Label3 = makeLabel(this, "Label3", QStringLiteral("Change the wildcard matching pattern:"));
    cbWildCard = new QComboBox(this);
    cbWildCard->setObjectName(QStringLiteral("cbWildCard"));
    makeTypedTextBox(cbWildCard);
    cbWildCard->setToolTip(QStringLiteral("Wildcard pattern for matching file types"));
    lblWild = new ValueLabel(ValueFit::text(), this);
    lblWild->setObjectName(QStringLiteral("lblWild"));
    lblType = new ValueLabel(ValueFit::text(), this);
    lblType->setObjectName(QStringLiteral("lblType"));
    BitBtn1 = makeButton(this, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn2 = makeButton(this, "BitBtn2", "Cancel");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbWildCard, &QComboBox::editTextChanged, this, &TfrmWildCard::cbWildCardClick);
    connect(cbWildCard, &QComboBox::activated, this, &TfrmWildCard::cbWildCardClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(cbWildCard);
    layout->addWidget(lblWild);
    layout->addWidget(lblType);
    layout->addStretch();
    layout->addLayout(buttons);

    setFixedSize(UiScale::size(300, 160));
}

void TfrmWildCard::setWildcard(const std::string& wildcard)
{
    // Signals are not blocked here, so editTextChanged fires and the labels follow the new text.
    cbWildCard->setEditText(QString::fromStdString(wildcard));
}

std::string TfrmWildCard::wildcard() const
{
    return cbWildCard->currentText().toStdString();
}

void TfrmWildCard::showEvent(QShowEvent* event)
{
    // Runs before the base showEvent, so the list and labels are ready when the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

// The list is the registered types; what the caller put in stays in the edit
// field, whether it is on the list or not.
void TfrmWildCard::FormShow()
{
    // Saved first, because clearing and refilling the items can change the edit text.
    const QString text = cbWildCard->currentText();
    std::vector<std::string> patterns;
    FillRegisteredExtensions(patterns, true);
    // Blocks the combo's signals until the function returns, so clear, addItem and setEditText
    // never reach cbWildCardClick with passing texts; the direct call at the end refreshes the
    // labels once.
    const QSignalBlocker quiet(cbWildCard);
    cbWildCard->clear();
    for (const std::string& pattern : patterns)
        cbWildCard->addItem(QString::fromStdString(pattern));
    cbWildCard->setEditText(text);
    TWinPlace::centre(this);
    cbWildCardClick();
}

void TfrmWildCard::cbWildCardClick()
{
    const std::string text = wildcard();
    // Only the exact text "*.*" gets the caption; "*.TXT" or "*" leave it empty.
    lblWild->setText(text == "*.*" ? QStringLiteral("All files") : QString());
    // The lookup uses the text after its first character, so "*.tmp" asks for ".tmp"; an empty
    // text clears the label without a lookup.
    lblType->setText(QString::fromStdString(text.empty() ? std::string() : FileTypeDescription(text.substr(1))));
}
