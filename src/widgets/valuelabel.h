#pragma once
// A label that shows one value, a path or a line of text without cutting it
// into something else (see ValueFit): a path that does not fit is elided in
// the middle, a value never is (it is at least as wide as its widest form, or
// reads "###"). When the text is elided, hovering shows the whole of it; the
// label's own hint, if it has one, shows otherwise. text() is always the
// whole text. Plain text only: a file named "<b>x</b>" is shown as named, and
// one line: a control character shows as "?".

#include "valuefit.h"

#include <QLabel>

class ValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit ValueLabel(ValueFit fit, QWidget* parent = nullptr);

    const ValueFit& fit() const { return fit_; }
    // What the label draws now: the text, or its elided or "###" form.
    QString shownText() const;
    bool isElided() const;

    // Values ask for their widest form; text and paths for a few characters,
    // so a long path never widens the window.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;

    ValueFit fit_;
};
