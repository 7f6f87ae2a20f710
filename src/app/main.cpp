// Kelvane '95: the launcher first, as the main window, then the windows that
// last for the whole run; the program ends when the launcher closes.

#include "app/appidentity.h"
#include "app/frmmain.h"
#include "duplicates/frmdupcompare.h"
#include "inspect/frmfinddlg.h"
#include "statistics/frmstatistics.h"
#include "widgets/guardedapplication.h"

#include <QIcon>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    SetApplicationIdentity();

    TfrmMain frmMain;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.svg")));

    // The windows that last for the whole run follow the launcher, each
    // owned by it so that they are freed with it. The viewer's find dialog
    // is one for the run, so the last search carries over between viewers.
    // The statistics window keeps its results between showings.
    auto* frmStatistics = new TfrmStatistics(&frmMain);
    frmMain.setToolOpener(TfrmMain::Statistic, [frmStatistics](QWidget*) { frmStatistics->showStatistics(); });
    new TFindDlg(&frmMain);
    // The pair comparison, shown beside the duplicate window when asked.
    new TfrmDupCompare(&frmMain);

    frmMain.show();
    return app.exec();
}
