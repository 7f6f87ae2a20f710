#pragma once
// Engine text is UTF-8 in std::string; this is where it becomes a QString to
// be drawn or typed.

#include <QString>
#include <string_view>

inline QString toQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
