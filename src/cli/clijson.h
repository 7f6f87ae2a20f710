#pragma once
// The values of kelvane-cli's JSON rows: names byte for byte, sizes as
// numbers, dates and times in ISO 8601 local time.

#include "core/stamps.h"

#include <QJsonObject>
#include <QJsonValue>
#include <string_view>
#include <vector>

class GridModel;

// A file or folder name in a row. A name that is not UTF-8 is written with
// each invalid byte, and each "\", as "\xHH", and the row gets
// "pathEscaped": true (or the flag given), so that a script can always
// rebuild the bytes.
void putName(QJsonObject& row, const QString& key, std::string_view bytes,
             const QString& flag = QStringLiteral("pathEscaped"));
// A text that is not a name (a type description, a status): invalid bytes
// become U+FFFD.
QJsonValue jsonText(std::string_view text);

// "YYYY-MM-DD" and "hh:mm:ss" of a stamp; null for 0 (no time recorded).
QJsonValue isoDate(PackedStamp stamp);
QJsonValue isoTime(PackedStamp stamp);
// "YYYY-MM-DDThh:mm:ss" of a time; null for kNoTime.
QJsonValue isoDateTime(UnixTime time);
// A date cell in the regional short date format as "YYYY-MM-DD"; null for
// an empty cell.
QJsonValue isoDateOfText(std::string_view text);
// A cell that is a whole number with the regional thousands separator
// ("4,096") as that number; any other text as it stands.
QJsonValue numberOrText(std::string_view cell);

// A column title as a field name: "Avg File Size" -> "avgFileSize",
// "# Sub-folders" -> "subFolders", "FileName" -> "fileName".
QString fieldName(std::string_view title);
// The field names of a grid's column titles (its row 0).
std::vector<QString> fieldNames(const GridModel& grid);
