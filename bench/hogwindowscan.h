#pragma once
// The file hogs window set up as the window benchmarks use it: only the
// first drive (the tree under test) ticked, every file from 0 bytes up.
// Returns its "&Start" button, for the caller to press and time.

#include "core/duplicatemode.h"
#include "duplicates/frmdup.h"
#include "widgets/drivechecklist.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

inline QPushButton* prepareHogScanOfFirstDrive(TfrmDup& window)
{
    window.show();
    auto* drives = window.findChild<DriveCheckList*>(QStringLiteral("pckDrive"));
    for (int i = 0; i < drives->count(); ++i)
        drives->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    window.findChild<QSpinBox*>(QStringLiteral("num1"))->setValue(0);
    window.findChild<QComboBox*>(QStringLiteral("cbKB1"))->setCurrentText(QStringLiteral("bytes"));
    return window.findChild<QPushButton*>(QStringLiteral("btScan"));
}
