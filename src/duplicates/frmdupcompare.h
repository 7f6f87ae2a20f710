#pragma once
// "Compare file pairs": two adjacent rows of a duplicate group side by side,
// folder, size, type, dates, attributes, icon and version lines of each file
// with every differing value on aqua, and on request the CRC-32 of both
// files. PgDn and PgUp step from pair to pair; either file can be marked in
// the duplicate window, run or viewed. One instance lasts for the program's
// run; the duplicate window's "P&airs" shows it beside itself without
// blocking, and the window reads that window's result grid in place.

#include "crc32calc.h"
#include "pairside.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;
class TfrmDup;

class TfrmDupCompare : public QDialog {
    Q_OBJECT
public:
    // owner keeps the window while no duplicate window shows it, and frees
    // it; the launcher, in the program.
    explicit TfrmDupCompare(QWidget* owner = nullptr);
    ~TfrmDupCompare() override;

    // The one instance of the run, or nullptr when none was made.
    static TfrmDupCompare* instance();

    // "P&airs" of dup: raises the window when it is shown; otherwise takes
    // dup's grid and current row afresh and shows the pair without blocking.
    void showFor(TfrmDup* dup);
    // dup closes, goes or starts a new scan: the window hides (a running
    // CRC is abandoned) when dup showed it, and goes back to its owner.
    void release(TfrmDup* dup);

    // The current row of the pair (the left file), 1 and on.
    int currentRow() const { return r; }
    const PairSide& leftSide() const { return left_; }
    const PairSide& rightSide() const { return right_; }
    bool computing() const { return computing_; }

    // Steps, as PgDn and PgUp.
    void sbR1Click();
    void sbL1Click();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Side {
        QLabel* image = nullptr;
        QPushButton* btMark = nullptr;
        QPushButton* btLaunch = nullptr;
        QPushButton* btView = nullptr;
        QGroupBox* groupBox = nullptr;
        std::vector<QLabel*> values; // folder, size, type, create, modify, access, attributes, CRC
        QListWidget* tlBox = nullptr;
    };

    void buildSide(Side& side, int index, int x);
    void buildBottomPanel();
    void measureColumns();
    int sideWidth() const;

    void FormShow();
    void showSide(Side& side, const PairSide& values);
    void GetLeftValues(int row);
    void GetRightValues(int row);
    PairSide sideOfRow(int row) const;
    void showPair(int row);
    void HighlightDifferences();
    void resizeIt();
    void changeBackgroundColor(const QColor& color);
    void stepTo(int row);

    void btComputeClick();
    bool crcPump();
    void setComputing(bool on);
    void abortComputation();
    void btMarkClick(int row);
    void btLaunchClick(const PairSide& side);
    void btViewClick(const PairSide& side);
    void btPrintClick();

    QWidget* owner_;
    int captionWidth_ = 0;
    int valueWidth_ = 0;
    QPointer<TfrmDup> dup_;
    int r = 1;
    PairSide left_, right_;
    TCRC32Calc CRCCalc;
    bool computing_ = false;
    bool aborted_ = false;
    QElapsedTimer pumpClock_;

    Side sides_[2];
    QWidget* pnlBottom = nullptr;
    QPushButton* btCompute = nullptr;
    QToolButton* sbL1 = nullptr;
    QToolButton* sbR1 = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClose = nullptr;
};
