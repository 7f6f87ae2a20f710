/*
 * Builds the modal dialog that asks how a whole folder should go: the folder's name in bold above
 * three framed rows, each a button beside a wrapped explanation. setDirectory has to come before
 * the dialog is shown, since each showing reads folder_ to decide whether the recycle row is
 * enabled. Each showing also clears the choice, centres the window and puts the focus on Cancel.
 * Delete accepts with useRecycleBin_ false; Recycle accepts only after AskRecycleAnyway says yes;
 * Cancel rejects, and the caller reads the result and UseRecycleBin.
 */
#include "app/frmdeldirectory.h"

#include "app/frmdeletefolder.h"
#include "platform/fileops.h"
#include "widgets/qttext.h"
#include "widgets/uiscale.h"
#include "widgets/valuelabel.h"
#include "widgets/winplace.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unscaled pixels, passed through UiScale::px, so the three buttons form one column of equal width
// whatever their captions.
constexpr int kButtonWidth = 170;

// One framed row: the button and, beside it, what it does.
QPushButton* addChoiceRow(QWidget* dialog, QVBoxLayout* rows, const char* objectName, const char* caption,
                          const char* hint, const char* explanation)
{
    // The frame is parented to the dialog and its widgets to the frame, so Qt frees them all with
    // the dialog; only the button is returned, for the caller to connect.
    auto* frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* button = new QPushButton(QString::fromUtf8(caption), frame);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setToolTip(QString::fromUtf8(hint));
    button->setFixedWidth(UiScale::px(kButtonWidth));
    auto* text = new QLabel(QString::fromUtf8(explanation), frame);
    // Wrapping plus the stretch factor of 1 below lets the explanation take the row's spare width
    // over several lines, while the button keeps its fixed width.
    text->setWordWrap(true);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(UiScale::margins(6, 4, 6, 4));
    row->addWidget(button, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    rows->addWidget(frame);
    return button;
}

} // namespace

TfrmDelDirectory::TfrmDelDirectory(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete directory, sub-directories and all files"));

    auto* heading = new QLabel(QStringLiteral("Folder to delete:"), this);
    // A long folder is elided in the middle, whole in its tooltip.
    lblDirectory = new ValueLabel(ValueFit::path(), this);
    lblDirectory->setObjectName(QStringLiteral("lblDirectory"));
    lblDirectory->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont bold = lblDirectory->font();
    bold.setBold(true);
    lblDirectory->setFont(bold);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(heading);
    rows->addWidget(lblDirectory);
    btDelete =
        addChoiceRow(this, rows, "btDelete", "&Delete folder", "Delete the files shown above.  Cannot be undeleted.",
                     "All files and sub-folders are deleted.  Files cannot be recovered.  Hard disk space "
                     "immediately freed up.");
    btRecycle = addChoiceRow(this, rows, "btRecycle", "&Send files to recycle bin",
                             "Send to recycle bin.  Recycle bin can be emptied later.  Files can be recovered.",
                             "All files sent to the Windows 95 recycle bin which can be emptied later. Files may be "
                             "recovered.  Hard disk space is not freed up until recycle bin is emptied..");
    btCancel = addChoiceRow(this, rows, "btCancel", "Cancel", "Cancel. Do not delete.", "Cancel delete operation.");
    // The window cannot be resized; the size is scaled the same way as the button width.
    setFixedSize(UiScale::size(518, 266));
    // Enter never deletes: Cancel is the default button and has the focus.
    btDelete->setAutoDefault(false);
    btRecycle->setAutoDefault(false);
    btCancel->setDefault(true);

    connect(btDelete, &QPushButton::clicked, this, &TfrmDelDirectory::btDeleteClick);
    connect(btRecycle, &QPushButton::clicked, this, &TfrmDelDirectory::btRecycleClick);
    // Cancel rejects directly, so useRecycleBin_ keeps the false that FormShow set.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDelDirectory::setDirectory(const std::string& folder)
{
    // Kept for FormShow's trash check and for directory(); the label shows the same path.
    folder_ = folder;
    lblDirectory->setText(toQt(folder));
}

void TfrmDelDirectory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmDelDirectory::FormShow()
{
    // Reset on every showing, so a dialog shown again does not carry over an earlier recycle
    // choice.
    useRecycleBin_ = false;
    // Only a file system with a trash the desktop can use takes the files.
    btRecycle->setEnabled(hasUsableTrash(folder_));
    TWinPlace::centre(this);
    btCancel->setFocus();
}

void TfrmDelDirectory::btDeleteClick()
{
    // Set explicitly, so an accepted dialog with a false flag always means removal without the
    // bin.
    useRecycleBin_ = false;
    accept();
}

void TfrmDelDirectory::btRecycleClick()
{
    // A "No" to the warning leaves the dialog open with the flag false, so the user can still
    // choose Delete or Cancel.
    useRecycleBin_ = AskRecycleAnyway();
    if (useRecycleBin_)
        accept();
}
