/*
 * Draws a label's text in the form its ValueFit allows at the present width, and sizes the label
 * so that a value's widest form fits. textRect() reproduces QLabel's text area, and shownText(),
 * the tooltip and painting all measure against it, so what is drawn, reported and hinted agree.
 */
#include "valuelabel.h"

#include "qttext.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <utility>

ValueLabel::ValueLabel(ValueFit fit, QWidget* parent) : QLabel(parent), fit_(std::move(fit))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// Where QLabel would put the text: inside the frame, less margin and indent.
QRect ValueLabel::textRect() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // A negative indent is QLabel's default: half the width of an "x" when the label has a frame,
    // else none.
    const int indentPx =
        indent() < 0 ? (frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0) : indent();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignLeft)
        r.setLeft(r.left() + indentPx);
    if (align & Qt::AlignRight)
        r.setRight(r.right() - indentPx);
    return r;
}

QString ValueLabel::shownText() const
{
    return fit_.shown(oneLine(text()), fontMetrics(), textRect().width());
}

bool ValueLabel::isElided() const
{
    // Compared with the one-line form, so replaced control characters alone do not count as
    // elided.
    return shownText() != oneLine(text());
}

QSize ValueLabel::minimumSizeHint() const
{
    const QSize base = QLabel::minimumSizeHint();
    // The frame, margins and indent: a width of 200 with a 180-pixel text area gives 20, so a
    // value needing 90 pixels hints 110.
    const int chrome = width() - textRect().width();
    const int least = fit_.isValue()
                          ? fit_.minWidth(font())
                          : std::max(fit_.minWidth(font()), fontMetrics().horizontalAdvance(QStringLiteral("M…M")));
    return {std::max(0, chrome) + least, base.height()};
}

QSize ValueLabel::sizeHint() const
{
    const QSize base = QLabel::sizeHint();
    return {std::max(base.width(), minimumSizeHint().width()), base.height()};
}

bool ValueLabel::event(QEvent* event)
{
    // Otherwise QLabel handles the event, showing the label's own tooltip.
    if (event->type() == QEvent::ToolTip && isElided()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), oneLine(text()), this);
        return true;
    }
    return QLabel::event(event);
}

void ValueLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, textRect(), static_cast<int>(align), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
