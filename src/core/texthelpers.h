#pragma once
// Text and path helpers every tool uses.

#include "platform/datetime.h"
#include "platform/fsentry.h"

#include <string>
#include <string_view>

// Folder and name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// The integer the text spells (32-bit); 0 for anything else.
int StrToIntOrZero(std::string_view text);
// Decimal with the regional thousands separator, no decimals: 1234567 ->
// "1,234,567", -1500 -> "-1,500".
std::string FormatThousands(std::int64_t value);
// The text with every control character (below 32, or 127) as "?", so that
// a name holding a TAB or a line break reads as one line in one field.
std::string ControlsAsQuestionMarks(std::string_view text);
// Empty, or only backspace, line feed, carriage return and space.
bool IsBlank(std::string_view text);
// The text with every control character (line breaks, TAB, bytes below
// the space and DEL) as "?", so that a file name reads as one line. Only for
// showing: the file is still reached by its exact bytes.
std::string OneLineText(std::string_view text);
// The n-th TAB-separated field (from 1), blanks and control characters
// trimmed; empty when it does not exist.
std::string TabField(std::string_view line, int n);
// How far the date lies from now: "Today", "Yesterday", "Last week",
// "3 years 2 months ago", "Next week", ...
std::string RelativeDateText(DateTime value);
