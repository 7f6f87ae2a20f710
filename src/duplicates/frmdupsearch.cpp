// TfrmDup: starting, running and aborting a scan, and showing its results.

#include "frmdup.h"

#include "dupscan.h"

#include "core/filehelpers.h"
#include "platform/drives.h"
#include "widgets/drivechecklist.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>

namespace {

// Events are let through at most this often while a scan runs: often enough
// for repainting and "&Abort", rarely enough to cost nothing per file.
constexpr int kPumpIntervalMs = 30;

const char kAbortedText[] = "LIST INCOMPLETE ... ABORTED BY USER";

} // namespace

void TfrmDup::btScanClick()
{
    if (rbBetween->isChecked() && num2->value() < num1->value()) {
        ShowErrorBox(DupScan::kRangeErrorText);
        return;
    }
    // The comparison works on the rows it was shown with, which the scan
    // replaces.
    releaseComparison();
    if (duplicateMode_)
        MatchCriterion = cbDup->currentIndex();
    setHintsShown(false);
    ClearGrid();
    scan();
    setHintsShown(true);
}

void TfrmDup::ClearGrid()
{
    DupScan::resetGrid(grid->model(), duplicateMode_);
    grid->refresh();
    filesFound = 0;
    for (size_t i = 0; i < sortEntries_.size(); ++i)
        sortEntries_[i]->setChecked(i == static_cast<size_t>(SortKey::Size));
    clearAllMarks();
}

void TfrmDup::scan()
{
    DupScanOptions options;
    options.duplicateMode = duplicateMode_;
    options.matchCriterion = MatchCriterion;
    options.condition = rbBetween->isChecked()   ? SizeCondition::Between
                        : rbSmaller->isChecked() ? SizeCondition::SmallerOrEqual
                                                 : SizeCondition::LargerOrEqual;
    const bool kilobytes = cbKB1->currentIndex() == 1;
    LowBound = DupScanOptions::boundBytes(num1->value(), kilobytes);
    HighBound = DupScanOptions::boundBytes(num2->value(), kilobytes);
    options.lowBound = LowBound;
    options.highBound = HighBound;
    options.pattern = cbWildCard->currentText().toStdString();

    scan_ = std::make_unique<DupScan>(std::move(options));
    scan_->setFolderCallback([this](const std::string& folder) { scanFolder_ = folder; });
    scan_->setPumpCallback([this] { pump(); });
    scanAborted = false;
    scanFolder_.clear();
    pumpClock_.invalidate();
    setScanning(true);
    grid->viewport()->setCursor(Qt::WaitCursor);

    ScanAllDrives();
    scan_->finish();
    pbContents->hide();
    // File hogs come in largest first, as a "&Size" sort leaves them; the
    // next "&Size" sort then puts the smallest first.
    scan_->fillGridAsShown(grid->model());
    filesFound = static_cast<int>(scan_->resultCount());
    grid->refresh();
    if (!duplicateMode_) {
        sortDescending_[static_cast<size_t>(SortKey::Size)] = true;
        showSortedBy(SortKey::Size);
    }

    grid->viewport()->unsetCursor();
    setScanning(false);
    const bool found = filesFound > 0;
    btMark->setVisible(found);
    btDelete->setVisible(found);
    if (!found) {
        // Neither the last folder walked nor the comparison's progress is
        // left standing: only what could not be read, if anything.
        pnlSel->setText(toQt(scan_->misses().statusText()));
        ShowNothingFound(scanAborted || scan_->scanAborted());
        return;
    }
    btPrint->show();
    btClip->show();
    btBrowse->show();
    btDetails->show();
    btCompare->setVisible(duplicateMode_);
    pnlSel->setText(toQt(withMisses(scan_->statusText(), scan_->misses())));
}

// Hides the result buttons and locks every input while a scan runs, so that
// nothing but "&Abort" (and repainting) can happen; puts it all back after.
void TfrmDup::setScanning(bool on)
{
    scanning_ = on;
    btAbort->setVisible(on);
    if (on) {
        for (QPushButton* b : {btMark, btDelete, btPrint, btClip, btBrowse, btDetails, btCompare})
            b->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{btScan, btClose, pckDrive, num1, num2, cbKB1, cbWildCard,
                                                      rbLarger, rbSmaller, rbBetween, cbDup})
        w->setEnabled(!on);
    if (!on)
        btScan->setEnabled(pckDrive->anyChecked());
}

// Every ticked drive in list order. A drive that is not usable is passed
// over in silence; one whose root cannot be opened is reported. After an
// abort the remaining drives return at once.
void TfrmDup::ScanAllDrives()
{
    for (int i = 0; i < pckDrive->count(); ++i) {
        if (!pckDrive->checked(i))
            continue;
        const std::string entry = pckDrive->itemText(i);
        const char letter = entry.empty() ? '\0' : entry.front();
        if (!IsDriveValid(letter))
            continue;
        const std::optional<Drive> drive = DriveMap::find(letter);
        if (!drive || !scan_->scanRoot(drive->root))
            MessageService::show(BoxKind::Error, BoxButtons::Ok, "Can't open drive " + entry);
    }
    if (!scanFolder_.empty())
        pnlSel->setText(toQt(scanFolder_));
    if (scan_->listFull())
        ShowWarningBox(DupScan::kListFullText);
}

void TfrmDup::pump()
{
    if (!pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpIntervalMs) {
        if (scan_->comparingContents()) {
            pnlSel->setText(toQt(scan_->contentProgressText()));
            const FileSize total = scan_->contentBytesTotal();
            pbContents->setValue(total > 0 ? static_cast<int>(scan_->contentBytesDone() * kProgressSteps / total) : 0);
            pbContents->show();
        } else {
            pnlSel->setText(toQt(scanFolder_));
        }
        QCoreApplication::processEvents();
        pumpClock_.start();
    }
    if (scanAborted)
        scan_->abortScan();
}

void TfrmDup::btAbortClick()
{
    // At once, not after the box: the content comparison reads on other
    // threads while the box is up.
    scanAborted = true;
    if (scan_)
        scan_->abortScan();
    btAbort->hide();
    ShowWarningBox(kAbortedText);
}

// Hints stay away while a scan runs: the controls under the mouse change
// state, and a hint popping up over them would only be in the way.
void TfrmDup::setHintsShown(bool on)
{
    if (on) {
        qApp->removeEventFilter(this);
    } else {
        QToolTip::hideText();
        qApp->installEventFilter(this);
    }
}

bool TfrmDup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        return true;
    return QDialog::eventFilter(watched, event);
}
