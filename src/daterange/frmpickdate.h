#pragma once
// The calendar a date input opens: a borderless dialog just below the
// input, preset to its date. Days are picked on the month calendar, months
// and years stepped with the two spinners; OK (or Enter, or a double click on
// a day) chooses, Cancel (or Esc) leaves the input as it was, Home goes to
// today. The month and year shown stand between the month spinner's arrows.

#include "platform/datetime.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QToolButton;

class TfrmPickDate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPickDate(QWidget* parent = nullptr);

    // Presets the dialog: today for a value of 0 or less.
    void SetDate(DateTime value);
    // The calendar's selected day; stored as pickedDate too.
    DateTime GetDate();

    // Moves the selected day by months or years; the day of the month stays
    // but never passes the target month's last day.
    void stepMonths(int months);
    void stepYears(int years);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void select(const QDate& date);
    void showMonth(int year, int month);

    QCalendarWidget* Calendar = nullptr;
    QWidget* MonthSpinner = nullptr;
    QLabel* lblMonth = nullptr;
    QWidget* YearSpinner = nullptr;
    QToolButton* btnOk = nullptr;
    QToolButton* btnCancel = nullptr;
    DateTime pickedDate = 0;
};
