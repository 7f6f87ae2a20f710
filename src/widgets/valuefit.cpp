#include "valuefit.h"

#include "qttext.h"

#include "core/texthelpers.h"
#include "platform/regional.h"

#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace {

constexpr std::int64_t kLargestSize = 999'999'999'999'999;

// Dates: every day of a leap year (every month and weekday name, every day
// number) and the last days of every year a stamp can hold.
QStringList dateSamples(const RegionalSettings& regional)
{
    QStringList out;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= daysInMonth(2088, month); ++day)
            out << toQt(regional.formatDateTime(DateParts{2088, month, day}, regional.shortDateFormat));
    for (int year = 1980; year <= 2107; ++year)
        out << toQt(regional.formatDateTime(DateParts{year, 12, 28}, regional.shortDateFormat));
    return out;
}

// Times: every hour (both halves of the day) with the widest minute and
// second digits a font may have.
QStringList timeSamples(const RegionalSettings& regional)
{
    QStringList out;
    for (int hour = 0; hour < 24; ++hour)
        for (int ms : {0, 8, 28, 48, 58, 59})
            out << toQt(regional.formatDateTime(DateParts{1999, 12, 28, hour, ms, ms}, regional.timeFormat));
    return out;
}

} // namespace

ValueFit::ValueFit(Kind kind, Source source, QStringList samples)
    : kind_(kind), source_(source), samples_(std::move(samples))
{}

ValueFit ValueFit::text()
{
    return {Kind::Text, Source::None};
}

ValueFit ValueFit::text(QStringList widest)
{
    return {Kind::Text, Source::Samples, std::move(widest)};
}

ValueFit ValueFit::path()
{
    return {Kind::Path, Source::None};
}

ValueFit ValueFit::size()
{
    return {Kind::Value, Source::Size};
}

ValueFit ValueFit::date()
{
    return {Kind::Value, Source::Date};
}

ValueFit ValueFit::time()
{
    return {Kind::Value, Source::Time};
}

ValueFit ValueFit::widest(QStringList samples)
{
    return {Kind::Value, Source::Samples, std::move(samples)};
}

QString ValueFit::widestSize()
{
    return toQt(FormatThousands(kLargestSize));
}

// Regional forms are made when asked, so they follow the settings in force.
QStringList ValueFit::samples() const
{
    const RegionalSettings& regional = RegionalSettings::current();
    switch (source_) {
    case Source::None:
        return {};
    case Source::Samples:
        return samples_;
    case Source::Size:
        return {widestSize()};
    case Source::Date:
        return dateSamples(regional);
    case Source::Time:
        return timeSamples(regional);
    }
    return {};
}

QString ValueFit::widestText(const QFont& font) const
{
    const QFontMetrics metrics(font);
    QString widest;
    int widestWidth = -1;
    for (const QString& sample : samples()) {
        const int w = metrics.horizontalAdvance(sample);
        if (w > widestWidth) {
            widest = sample;
            widestWidth = w;
        }
    }
    return widest;
}

int ValueFit::minWidth(const QFont& font) const
{
    if (source_ == Source::None)
        return 0;
    // Dates and times measure hundreds of forms, and layouts ask at every
    // resize: remember the answer per font and regional settings.
    using Key = std::tuple<int, QString, QString, unsigned>;
    static std::map<Key, int> known;
    const Key key{static_cast<int>(source_), samples_.join(QLatin1Char('\n')), font.key(),
                  RegionalSettings::generation()};
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const int widest = QFontMetrics(font).horizontalAdvance(widestText(font));
    known.emplace(key, widest);
    return widest;
}

QString ValueFit::shown(const QString& text, const QFontMetrics& metrics, int width) const
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    switch (kind_) {
    case Kind::Text:
        return metrics.elidedText(text, Qt::ElideRight, width);
    case Kind::Path:
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    case Kind::Value:
        break;
    }
    QString hashes = QStringLiteral("###");
    while (!hashes.isEmpty() && metrics.horizontalAdvance(hashes) > width)
        hashes.chop(1);
    return hashes;
}
