// TfrmMods: starting, running and aborting a scan, and showing its results.

#include "frmmods.h"

#include "datescan.h"

#include "core/filehelpers.h"
#include "platform/drives.h"
#include "widgets/drivechecklist.h"
#include "widgets/messages.h"
#include "widgets/qttext.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <cmath>

namespace {

// Events are let through at most this often while a scan runs: often enough
// for repainting and "&Abort", rarely enough to cost nothing per file.
constexpr int kPumpIntervalMs = 30;

const char kAbortedText[] = "LIST INCOMPLETE ... ABORTED BY USER";

} // namespace

// Both dates are checked first: a text that is not a date gets its message
// and the focus, and nothing is searched.
void TfrmMods::btOKClick()
{
    if (!checkDate(dtStart) || !checkDate(dtEnd))
        return;
    setHintsShown(false);
    ClearGrid();
    scan();
    setHintsShown(true);
}

void TfrmMods::ClearGrid()
{
    DateScan::resetGrid(grid->model());
    grid->refresh();
    clearAllMarks();
    for (size_t i = 0; i < sortEntries_.size(); ++i)
        sortEntries_[i]->setChecked(i == static_cast<size_t>(SortKey::Name));
    filesFound = 0;
    grid->setFocus();
}

void TfrmMods::scan()
{
    // The inputs are read once: they cannot change while the scan runs.
    DateScanOptions options;
    options.what = static_cast<DateField>(whatButtons_->checkedId());
    options.when = static_cast<DateMode>(whenButtons_->checkedId());
    DateTime start = 0;
    DateTime end = 0;
    readDate(dtStart, start);
    readDate(dtEnd, end);
    options.startDay = static_cast<std::int64_t>(std::floor(start));
    options.endDay = static_cast<std::int64_t>(std::floor(end));
    options.pattern = cbWildCard->currentText().toStdString();

    scan_ = std::make_unique<DateScan>(std::move(options));
    scan_->setFolderCallback([this](const std::string& folder) { scanFolder_ = folder; });
    scan_->setPumpCallback([this] { pump(); });
    scanAborted = false;
    scanFolder_.clear();
    pumpClock_.invalidate();
    setScanning(true);
    grid->viewport()->setCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    ScanAllDrives();
    scan_->fillGrid(grid->model());
    filesFound = static_cast<int>(scan_->rowCount());
    grid->refresh();

    grid->viewport()->unsetCursor();
    setScanning(false);
    if (filesFound == 0) {
        ShowNothingFound(scanAborted || scan_->scanAborted());
        return;
    }
    for (QPushButton* b : {btPrint, btClip, btBrowse, btDetails, btMark, btDelete})
        b->show();
    btDelete->setEnabled(false);
}

// Locks every input while a scan runs, so that nothing but "&Abort" (and
// repainting) can happen; puts it all back after.
void TfrmMods::setScanning(bool on)
{
    scanning_ = on;
    btAbort->setVisible(on);
    if (on) {
        for (QPushButton* b : {btPrint, btClip, btBrowse, btDetails, btMark, btDelete})
            b->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{btOK, btClose, pckDrive, dtStart, dtEnd, popStartDate, popEndDate,
                                                      rgWhat, rgWhen, cbWildCard})
        w->setEnabled(!on);
    if (!on)
        btOK->setEnabled(pckDrive->anyChecked());
}

// Every ticked drive in list order. A drive that is not usable is passed
// over in silence; one whose root cannot be opened is reported and the
// others are still searched. After an abort the remaining drives return at
// once.
void TfrmMods::ScanAllDrives()
{
    for (int i = 0; i < pckDrive->count(); ++i) {
        if (scanAborted)
            scan_->abortScan();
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
    pnlScan->setText(toQt(withMisses(scan_->statusText(), scan_->misses())));
}

void TfrmMods::pump()
{
    if (!pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpIntervalMs) {
        pnlScan->setText(toQt(scanFolder_));
        QCoreApplication::processEvents();
        pumpClock_.start();
    }
    if (scanAborted)
        scan_->abortScan();
}

void TfrmMods::btAbortClick()
{
    scanAborted = true;
    btAbort->hide();
    MessageService::show(BoxKind::Plain, BoxButtons::Ok, kAbortedText);
}

// Hints stay away while a scan runs: the controls under the mouse change
// state, and a hint popping up over them would only be in the way.
void TfrmMods::setHintsShown(bool on)
{
    if (on) {
        qApp->removeEventFilter(this);
    } else {
        QToolTip::hideText();
        qApp->installEventFilter(this);
    }
}
