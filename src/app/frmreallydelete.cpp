#include "app/frmreallydelete.h"

#include "app/frmdeletefolder.h"
#include "core/recycle.h"
#include "core/texthelpers.h"
#include "platform/asciicase.h"
#include "platform/dirlist.h"
#include "platform/fileops.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/waitcursor.h"
#include "widgets/winplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

QPushButton* makeButton(QWidget* parent, const char* objectName, const char* caption, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

} // namespace

TfrmReallyDelete::TfrmReallyDelete(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Delete/rename the following files:"));

    lblDelete = new QLabel(QStringLiteral("The following files will be deleted:"), this);
    lblDelete->setObjectName(QStringLiteral("lblDelete"));
    lb1 = new QListWidget(this);
    lb1->setObjectName(QStringLiteral("lb1"));

    auto* warning = new QLabel(
        QStringLiteral("WARNING: The file(s) that you selected to delete may belong to working applications.  "
                       "Kelvane cannot determine if they are needed for proper operation of other applications.  "
                       "If in doubt do not delete these files. "),
        this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    QPalette blue = warning->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    warning->setPalette(blue);

    lblSavings = new QLabel(this);
    lblSavings->setObjectName(QStringLiteral("lblSavings"));
    auto* savings = new QHBoxLayout;
    savings->addWidget(new QLabel(QStringLiteral("Potential savings of "), this));
    savings->addWidget(lblSavings, 1);

    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setToolTip(QStringLiteral("Progress bar"));
    bar->hide();
    // The bar comes and goes; the buttons stay where they are.
    QSizePolicy keepPlace = bar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(keepPlace);

    btDelete = makeButton(this, "btDelete", "&Delete all files",
                          "Delete the files shown above permanently.  Cannot be undeleted.");
    btRecycle = makeButton(this, "btRecycle", "&Send to recycle bin",
                           "Send to recycle bin.  Recycle bin can be emptied later.");
    btClose = makeButton(this, "btClose", "Cancel", "Cancel and close.  Do not rename or delete ");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDelete);
    buttons->addWidget(btRecycle);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDelete);
    layout->addWidget(lb1, 1);
    layout->addWidget(warning);
    layout->addLayout(savings);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setFixedSize(622, 400);

    connect(btDelete, &QPushButton::clicked, this, &TfrmReallyDelete::btDeleteAllClick);
    connect(btRecycle, &QPushButton::clicked, this, &TfrmReallyDelete::btRecycleClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmReallyDelete::addFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // After any equal names, so equal entries keep the order they came in.
        const auto at =
            std::upper_bound(files_.begin(), files_.end(), path,
                             [](const std::string& a, const std::string& b) { return lessWithoutCase(a, b); });
        lb1->insertItem(static_cast<int>(at - files_.begin()), toQt(path));
        files_.insert(at, path);
    }
}

void TfrmReallyDelete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmReallyDelete::FormShow()
{
    lblSavings->setText(QString::fromStdString(FormatThousands(PotentialSavings) + " bytes"));
    UpdateHeaders();
    TWinPlace::centre(this);
}

void TfrmReallyDelete::UpdateHeaders()
{
    lblDelete->setText(QStringLiteral("The following %1 files will be deleted.").arg(files_.size()));
}

// Only the files that really went are added to the tally, with the sizes
// they had: a file that could not be removed won back no space.
TfrmReallyDelete::Removed TfrmReallyDelete::removeListed(const std::function<bool(const std::string&)>& remove,
                                                         const std::function<bool(const std::string&)>& goOnAfter)
{
    Removed removed;
    const WaitCursor hourglass;
    bar->setRange(0, std::max(0, static_cast<int>(files_.size()) - 1));
    bar->show();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        bar->setValue(static_cast<int>(i));
        const std::string& path = files_[i];
        DirEntry entry;
        const FileSize size = lookupEntry(path, faAnyFile, entry) ? entry.size : 0;
        if (remove(path)) {
            ++removed.count;
            removed.bytes += size;
        } else if (!goOnAfter(path)) {
            break;
        }
    }
    bar->hide();
    return removed;
}

void TfrmReallyDelete::btDeleteAllClick()
{
    if (files_.empty()) {
        ShowWarningBox("There are no files to delete");
        return;
    }
    if (!AskYesNo("Really delete?")) {
        ShowInfoBox("Files not deleted");
        return;
    }
    const Removed removed = removeListed(deleteFile, [](const std::string& path) {
        ShowErrorBox("Couldn't delete file - " + path);
        return true;
    });
    AddToTallyReportingErrors(removed.count, removed.bytes, 0, 0);
    finish();
}

void TfrmReallyDelete::btRecycleClick()
{
    if (!AskRecycleAnyway()) {
        ShowInfoBox("Files not deleted");
        return;
    }
    const Removed removed = removeListed(sendToRecycleBin, [](const std::string&) {
        ShowErrorBox("An error occurred sending files to the recycle bin.  The bin may be full.");
        return false;
    });
    AddToTallyReportingErrors(0, 0, removed.count, removed.bytes);
    finish();
}

void TfrmReallyDelete::finish()
{
    files_.clear();
    lb1->clear();
    UpdateHeaders();
    accept();
}
