#pragma once
// The user's regional conventions: separators, the short date format and the
// time format, taken from the system locale (LANG / LC_*). Formats use Qt's
// pattern letters (d, dd, M, MM, yy, yyyy, h, hh, H, HH, mm, ss, AP ...).
// Formatting is done here without Qt so that a scan can format millions of
// dates quickly. Tests install fixed settings with setCurrent().

#include "datetime.h"

#include <QLocale>
#include <string>
#include <string_view>

struct RegionalSettings {
    std::string thousandSeparator = ",";
    std::string decimalSeparator = ".";
    std::string shortDateFormat = "M/d/yy";
    std::string timeFormat = "h:mm:ss AP";
    std::string shortTimeFormat = "h:mm AP";
    std::string amText = "AM";
    std::string pmText = "PM";
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);

    static RegionalSettings fromLocale(const QLocale& locale);
    // United States settings, the ones tests pin.
    static RegionalSettings unitedStates();

    static const RegionalSettings& current();
    static void setCurrent(const RegionalSettings& settings);
    // Changes at every setCurrent, so caches of formatted texts know when
    // to start again.
    static unsigned generation();

    std::string formatShortDate(DateTime value) const;
    std::string formatTime(DateTime value) const;
    std::string formatDateTime(const DateParts& parts, std::string_view format) const;

    // Reads a date typed in the short date format (day, month and year in the
    // format's order, any non-digit separating them). A two-digit year means
    // 1980-2079; a missing year means the current one. False when the text is
    // not a valid date.
    bool parseShortDate(std::string_view text, DateTime& out) const;
};
