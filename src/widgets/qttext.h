#pragma once
// Engine text is UTF-8 in std::string; this is where it becomes a QString to
// be drawn or typed.

#include <QString>
#include <string_view>

inline QString toQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Text as one line for a person to read: every control character (a TAB or
// line break in a file name, say) as "?".
inline QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('?');
    return text;
}
