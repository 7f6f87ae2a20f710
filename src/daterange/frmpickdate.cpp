#include "frmpickdate.h"

#include "platform/clock.h"
#include "platform/regional.h"
#include "widgets/uiscale.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kClientWidth = 285;
constexpr int kClientHeight = 202;
constexpr int kCalendarWidth = 240;
constexpr int kCalendarHeight = 158;
constexpr int kMonthSpinnerWidth = 206;
constexpr int kYearSpinnerHeight = 153;

QDate toQDate(DateTime value)
{
    const DateParts p = decodeDateTime(value);
    return QDate(p.year, p.month, p.day);
}

DateTime fromQDate(const QDate& date)
{
    return static_cast<DateTime>(dayNumber(date.year(), date.month(), date.day()));
}

void place(QWidget* widget, int x, int y, int w, int h)
{
    widget->setGeometry(UiScale::rect(x, y, w, h));
}

// The month calendar drawing its own day cells: a button-face frame, then a
// raised button for a day of the shown month (pressed for the selected day)
// or a navy-on-teal box for a day of a neighbouring month, and the day's
// number in black in the middle.
class DayCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        painter->save();
        const QPalette& pal = palette();
        painter->setPen(pal.color(QPalette::Button));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        const QRect inner = rect.adjusted(1, 1, -1, -1);
        if (date.month() == monthShown() && date.year() == yearShown()) {
            QStyleOptionButton button;
            button.rect = inner;
            button.palette = pal;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            if (date == selectedDate())
                button.state = QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_HasFocus;
            style()->drawControl(QStyle::CE_PushButtonBevel, &button, painter, this);
        } else {
            painter->setPen(QColor(0, 0, 128));
            painter->setBrush(QColor(0, 128, 128));
            painter->drawRect(inner.adjusted(0, 0, -1, -1));
        }
        painter->setPen(Qt::black);
        painter->drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString::number(date.day()));
        painter->restore();
    }
};

// A spinner: two arrow buttons side by side (left/right) or stacked (up/down),
// with an optional widget between them that takes the room they leave.
QWidget* makeSpinner(QWidget* parent, const char* name, const char* hint, bool horizontal,
                     const std::function<void(int)>& step, QWidget* middle = nullptr)
{
    auto* spinner = new QFrame(parent);
    spinner->setObjectName(QString::fromLatin1(name));
    spinner->setToolTip(QString::fromLatin1(hint));
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(spinner))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(spinner));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto add = [&](Qt::ArrowType arrow, int delta, const char* buttonName) {
        auto* button = new QToolButton(spinner);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(button, &QToolButton::clicked, spinner, [step, delta] { step(delta); });
        layout->addWidget(button);
    };
    if (horizontal) {
        add(Qt::LeftArrow, -1, "earlier");
        if (middle != nullptr)
            layout->addWidget(middle, 1);
        add(Qt::RightArrow, 1, "later");
    } else {
        add(Qt::UpArrow, 1, "later");
        add(Qt::DownArrow, -1, "earlier");
    }
    return spinner;
}

} // namespace

TfrmPickDate::TfrmPickDate(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPickDate"));
    setFixedSize(UiScale::size(kClientWidth, kClientHeight));

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(rect());

    Calendar = new DayCalendar(panel);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat header;
    header.setForeground(Qt::black);
    header.setBackground(palette().color(QPalette::Button));
    Calendar->setHeaderTextFormat(header);
    // The weekend's own format (red by default) would colour its labels.
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        Calendar->setWeekdayTextFormat(day, header);
    place(Calendar, 4, 4, kCalendarWidth, kCalendarHeight);
    Calendar->installEventFilter(this);
    if (auto* view = Calendar->findChild<QTableView*>())
        view->installEventFilter(this);
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    // The month and year the days belong to, between the month spinner's
    // arrows; it follows every change of page, the calendar's own keys too.
    lblMonth = new QLabel;
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setAlignment(Qt::AlignCenter);
    showMonth(Calendar->yearShown(), Calendar->monthShown());
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, &TfrmPickDate::showMonth);
    MonthSpinner = makeSpinner(
        panel, "MonthSpinner", "Change the displayed month", true, [this](int delta) { stepMonths(delta); }, lblMonth);
    place(MonthSpinner, 4, 166, kMonthSpinnerWidth, 30);
    YearSpinner =
        makeSpinner(panel, "YearSpinner", "Change the displayed year", false, [this](int delta) { stepYears(delta); });
    place(YearSpinner, 248, 4, 32, kYearSpinnerHeight);

    const auto makeButton = [&](const char* name, const char* hint, QStyle::StandardPixmap glyph) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(hint));
        button->setIcon(style()->standardIcon(glyph));
        return button;
    };
    btnOk = makeButton("btnOk", "Select date", QStyle::SP_DialogOkButton);
    place(btnOk, 214, 166, 32, 30);
    btnCancel = makeButton("btnCancel", "Cancel", QStyle::SP_DialogCancelButton);
    place(btnCancel, 248, 166, 32, 30);
    connect(btnOk, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);

    installEventFilter(this);
    SetDate(0);
}

void TfrmPickDate::SetDate(DateTime value)
{
    pickedDate = Clock::now();
    if (value > 0)
        pickedDate = value;
    select(toQDate(pickedDate));
}

DateTime TfrmPickDate::GetDate()
{
    pickedDate = fromQDate(Calendar->selectedDate());
    return pickedDate;
}

// The month's name in the user's language, as it stands alone (some
// languages inflect it inside a date), then the year.
void TfrmPickDate::showMonth(int year, int month)
{
    const QLocale& locale = RegionalSettings::current().locale;
    lblMonth->setText(locale.standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
                      QString::number(year));
}

void TfrmPickDate::select(const QDate& date)
{
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
}

// QDate keeps the day but clamps it to the target month's last day.
void TfrmPickDate::stepMonths(int months)
{
    select(Calendar->selectedDate().addMonths(months));
}

void TfrmPickDate::stepYears(int years)
{
    select(Calendar->selectedDate().addYears(years));
}

void TfrmPickDate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmPickDate::FormShow()
{
    btnOk->setText(QString());
    btnCancel->setText(QString());
    select(toQDate(pickedDate));
    Calendar->setFocus();
}

// The dialog sees keys before the calendar: Home goes to today and goes no
// further; Enter chooses, Esc cancels.
bool TfrmPickDate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Home) {
            select(toQDate(Clock::now()));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
