#pragma once
// What a grid column or a label holds, and so how its text may be shown when
// it does not fit. Text is never cut into something that reads differently:
//
//   text()  names, types, messages: elided at the end with "…"; text(widest)
//           also makes its place at least as wide as the widest of the
//           texts given (a column of file types: every registered type);
//   path()  paths and file names: elided in the middle with "…";
//           both show their whole text as the tooltip when elided;
//   size(), date(), time(), widest(...)  values: never elided, because a
//           number with its leading digits gone still reads as a number.
//           A value that does not fit is drawn as "###" instead, and the
//           place that holds it is made at least as wide as the widest value
//           of its kind (minWidth()), so that happens only when a user
//           narrows a column by hand.
//
// StringGrid::setColumnFit() and ValueLabel use it; a window declares the
// fit of each column and value label once, and the layout test of the
// windows fills every one of them with widestText() to check it is shown
// whole.

#include <QString>
#include <QStringList>

class QFont;
class QFontMetrics;

class ValueFit {
public:
    enum class Kind { Text, Path, Value };

    static ValueFit text();
    // Text whose place fits each of widest whole (longer texts are elided).
    static ValueFit text(QStringList widest);
    static ValueFit path();
    // A size or total in thousands form, up to 999,999,999,999,999 bytes.
    static ValueFit size();
    // The regional short date of any date a file can carry (1980 to 2107).
    static ValueFit date();
    // The regional time text (with its AM/PM) of any time of day.
    static ValueFit time();
    // Any other value, given by its widest forms ("99999999:99999"). Texts
    // around a size use widestSize(): "Total size : " + widestSize().
    static ValueFit widest(QStringList samples);
    // The widest size text: 999,999,999,999,999 in the regional form.
    static QString widestSize();

    Kind kind() const { return kind_; }
    bool isValue() const { return kind_ == Kind::Value; }

    // The widest text of the kind in this font (empty for text and paths
    // that were given no widest texts).
    QString widestText(const QFont& font) const;
    // The width widestText() needs.
    int minWidth(const QFont& font) const;

    // What is drawn for text in width pixels: the text when it fits, else
    // the elided text or the value's "###" (as many "#" as fit, up to 3).
    QString shown(const QString& text, const QFontMetrics& metrics, int width) const;

private:
    enum class Source { None, Samples, Size, Date, Time };
    ValueFit(Kind kind, Source source, QStringList samples = {});
    QStringList samples() const;

    Kind kind_;
    Source source_;
    QStringList samples_;
};
