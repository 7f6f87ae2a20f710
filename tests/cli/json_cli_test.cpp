// kelvane-cli --json: one document that a script can read, holding what the
// text rows hold.

#include "clean/cleanscan.h"
#include "core/gridmodel.h"
#include "core/texthelpers.h"
#include "daterange/datescan.h"
#include "dirhog/dirhogscan.h"
#include "duplicates/dupscan.h"
#include "platform/regional.h"
#include "support/clirun.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC

// Odd names: a TAB, a line break, and bytes that are not UTF-8 (with a
// backslash, which an escaped name must escape too).
const std::string kTabName = "tab\tname.txt";
const std::string kBreakName = "new\nline.txt";
const std::string kBadName = "bad\xff\\x41.txt";

// Two folders of same-sized files under three odd names and two plain
// ones, and two larger files of another size.
class JsonCli : public ::testing::Test {
protected:
    JsonCli()
    {
        for (const std::string& f : {std::string("a/Same.txt"), std::string("b/same.TXT"), "b/" + kTabName,
                                     "b/" + kBreakName, "b/" + kBadName})
            file(f, 2000);
        file("c/one.bin", 3000);
        file("c/two.bin", 3000);
    }
    void file(const std::string& relative, std::int64_t size)
    {
        dir_.writeSized(relative, size);
        dir_.setTimes(relative, kJan2, kJan2 + 86400);
    }
    TempDir dir_;
};

RunResult cli(const std::vector<std::string>& args)
{
    return runProgram(KELVANE_CLI, args);
}

QJsonObject parsed(const RunResult& r)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
    return doc.object();
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The bytes of a name field: "\xHH" undone when the row says it is escaped.
std::string nameBytes(const QJsonObject& row, const QString& field)
{
    const std::string text = row.value(field).toString().toStdString();
    if (!row.value(QStringLiteral("pathEscaped")).toBool())
        return text;
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() + 1) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The text a JSON field stands for in the text rows: numbers with
// thousands separators, ISO dates and times in the regional formats, names
// with control characters as "?".
std::string shownText(const QJsonObject& row, const QString& field)
{
    const QJsonValue value = row.value(field);
    if (value.isNull())
        return "";
    if (value.isDouble())
        return FormatThousands(value.toInteger());
    const QString text = value.toString();
    const RegionalSettings& regional = RegionalSettings::current();
    if (const QDate d = QDate::fromString(text, Qt::ISODate); text.size() == 10 && d.isValid())
        return regional.formatShortDate(encodeDateTime({d.year(), d.month(), d.day()}));
    if (const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss")); text.size() == 8 && t.isValid())
        return regional.formatTime(encodeDateTime({1899, 12, 30, t.hour(), t.minute(), t.second()}));
    return ControlsAsQuestionMarks(nameBytes(row, field));
}

std::vector<std::string> titlesOf(const std::function<void(GridModel&)>& reset)
{
    GridModel grid;
    reset(grid);
    std::vector<std::string> titles;
    for (int c = 0; c < grid.colCount(); ++c)
        titles.emplace_back(grid.cell(c, 0));
    return titles;
}

// "Avg File Size" -> "avgFileSize", as a script would spell the column.
QString camel(const std::string& title)
{
    QString name;
    bool upper = false;
    for (const char c : title) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = !name.isEmpty();
            continue;
        }
        const QChar ch = QLatin1Char(c);
        name += name.isEmpty() ? ch.toLower() : upper ? ch.toUpper() : ch;
        upper = false;
    }
    return name;
}

} // namespace

// Each command that lists files: the JSON rows, field by field, are the text
// rows, in the same order; each path is the full path of a file that is
// there, its bytes rebuilt from the escapes.
TEST_F(JsonCli, RowsHoldWhatTheTextRowsShow)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> titles;
        const char* status;
    };
    const Case cases[] = {
        {{"dups", "--match", "3", "--size", "0", "--unit", "bytes"},
         titlesOf([](GridModel& g) { DupScan::resetGrid(g, true); }),
         "7 duplicates found"},
        {{"hogs", "--size", "0", "--unit", "bytes"},
         titlesOf([](GridModel& g) { DupScan::resetGrid(g, false); }),
         "7 file hogs found"},
        {{"dates", "--by", "modified", "--after", "--date", "2020-01-01"}, titlesOf(DateScan::resetGrid), "Found : 7"},
        {{"clean", "--types", "*.txt"}, titlesOf(CleanScan::resetGrid), "5 tempfiles found"},
        {{"dirhogs"}, titlesOf(DirHogScan::resetGrid), "Folders : 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.push_back(dir_.path());
        const RunResult text = cli(args);
        args.push_back("--json");
        const RunResult json = cli(args);
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(json.err, "");
        const QJsonObject doc = parsed(json);
        EXPECT_EQ(doc.value("command").toString().toStdString(), c.args[0]);
        EXPECT_EQ(doc.value("status").toString().toStdString(), c.status);
        EXPECT_EQ(doc.value("errors").toArray().size(), 0);

        const std::vector<std::string> lines = split(text.out, '\n');
        const QJsonArray rows = doc.value("rows").toArray();
        ASSERT_EQ(static_cast<size_t>(rows.size()), lines.size()) << json.out;
        int escaped = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonObject row = rows[r].toObject();
            const std::vector<std::string> cells = split(lines[static_cast<size_t>(r)], '\t');
            ASSERT_EQ(cells.size(), c.titles.size()) << lines[static_cast<size_t>(r)];
            for (size_t col = 0; col < cells.size(); ++col) {
                const QString field = camel(c.titles[col]);
                ASSERT_TRUE(row.contains(field)) << field.toStdString();
                if (field == "used") // the share: a percentage with two decimals
                    EXPECT_EQ(QString::number(row.value(field).toDouble(), 'f', 2).toStdString(), cells[col]);
                else
                    EXPECT_EQ(shownText(row, field), cells[col]) << field.toStdString();
            }
            const std::string path = nameBytes(row, "path");
            struct stat st {};
            EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
            escaped += row.value("pathEscaped").toBool();
        }
        // The one name that is not UTF-8 (in its folder's total for dirhogs).
        EXPECT_EQ(escaped, c.args[0] == "dirhogs" ? 0 : 1);
    }
}

// Sizes in bytes, dates and times in ISO 8601, and the duplicate groups
// numbered in output order.
TEST_F(JsonCli, NumbersDatesAndGroups)
{
    const RunResult r = cli({"dups", "--match", "3", "--size", "0", "--unit", "bytes", "--json", dir_.path()});
    const QJsonArray rows = parsed(r).value("rows").toArray();
    ASSERT_EQ(rows.size(), 7);
    std::vector<int> groups;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        groups.push_back(row.value("group").toInt());
        EXPECT_EQ(row.value("modified").toString(), "2020-01-02");
        EXPECT_EQ(row.value("time").toString(), "03:04:04");
        EXPECT_EQ(row.value("access").toString(), "2020-01-03");
        EXPECT_TRUE(row.value("size").isDouble());
    }
    // Size only: the five files of 2,000 bytes and the two of 3,000.
    EXPECT_EQ(groups, (std::vector<int>{1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(rows[6].toObject().value("size").toInteger(), 3000);

    // Dates in ISO 8601 whatever the regional format shows: month names
    // ("17 Dec 2026"), two-digit years, day first.
    for (const char* locale : {"C", "de_DE.UTF-8", "en_GB.UTF-8"}) {
        const ScopedEnv all("LC_ALL", locale);
        const QJsonArray local =
            parsed(cli({"hogs", "--json", "--size", "0", "--unit", "bytes", dir_ / "a"})).value("rows").toArray();
        ASSERT_EQ(local.size(), 1) << locale;
        EXPECT_EQ(local[0].toObject().value("modified").toString(), "2020-01-02") << locale;
        EXPECT_EQ(local[0].toObject().value("access").toString(), "2020-01-03") << locale;
    }

    // The exact names in JSON; "?" in the text.
    const QJsonObject hogs = parsed(cli({"hogs", "--size", "0", "--json", "--unit", "bytes", dir_ / "b"}));
    QStringList names;
    for (const QJsonValue& v : hogs.value("rows").toArray())
        names << v.toObject().value("path").toString();
    EXPECT_TRUE(names.contains(QString::fromStdString(dir_ / "b/" + kTabName))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QString::fromStdString(dir_ / "b/" + kBreakName)));
    EXPECT_TRUE(names.contains(QString::fromStdString(dir_ / "b/bad\\xFF\\x5Cx41.txt")));
    const std::string text = cli({"hogs", "--size", "0", "--unit", "bytes", dir_ / "b"}).out;
    EXPECT_NE(text.find("\t" + dir_ / "b/tab?name.txt\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\t" + dir_ / "b/new?line.txt\t"), std::string::npos) << text;
    EXPECT_EQ(split(text, '\n').size(), 4u);
}

// Messages go into "errors" and the status stays the exit status; nothing
// is written on standard error. Usage errors give no document.
TEST_F(JsonCli, ErrorsAndStatus)
{
    const RunResult missing = cli({"hogs", "--json", "--size", "1", dir_ / "gone", dir_ / "c"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "");
    const QJsonObject doc = parsed(missing);
    EXPECT_EQ(doc.value("errors").toArray(), QJsonArray{QString::fromStdString("Can't open drive " + dir_ / "gone")});
    EXPECT_EQ(doc.value("rows").toArray().size(), 2);

    const RunResult none = cli({"dates", "--json", "--before", "--date", "1999-01-01", dir_.path()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(
        parsed(none),
        (QJsonObject{{"command", "dates"}, {"rows", QJsonArray()}, {"status", "Found : 0"}, {"errors", QJsonArray()}}));

    const RunResult usage = cli({"dups", "--json", "--size", "x", dir_.path()});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
}

// Commands that list no files: each row is a line of their text output.
TEST_F(JsonCli, CommandsThatListNoFiles)
{
    const std::string a = dir_ / "a/Same.txt";
    const std::string bad = dir_ / "b/" + kBadName;

    const RunResult crc = cli({"crc", "--json", a, bad, dir_ / "gone"});
    EXPECT_EQ(crc.status, 1);
    const QJsonObject crcs = parsed(crc);
    const std::vector<std::string> crcLines = split(cli({"crc", a, bad}).out, '\n');
    ASSERT_EQ(crcs.value("rows").toArray().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject row = crcs.value("rows").toArray()[i].toObject();
        EXPECT_EQ(crcLines[static_cast<size_t>(i)],
                  row.value("crc").toString().toStdString() + "  " + nameBytes(row, "path"));
    }
    EXPECT_EQ(crcs.value("errors").toArray()[0].toString().toStdString(),
              dir_ / "gone" + ": Could not open file " + dir_ / "gone");

    const std::vector<std::string> compareLines = split(cli({"compare", a, bad}).out, '\n');
    const QJsonArray compared = parsed(cli({"compare", "--json", a, bad})).value("rows").toArray();
    ASSERT_EQ(static_cast<size_t>(compared.size()), compareLines.size());
    for (qsizetype i = 0; i < compared.size(); ++i) {
        const QJsonObject row = compared[i].toObject();
        EXPECT_EQ(compareLines[static_cast<size_t>(i)], std::string(row.value("differs").toBool() ? "*" : " ") + "\t" +
                                                            row.value("label").toString().toStdString() + "\t" +
                                                            ControlsAsQuestionMarks(nameBytes(row, "left")) + "\t" +
                                                            ControlsAsQuestionMarks(nameBytes(row, "right")));
    }

    dir_.write("s.bin", std::string("\x01\x02hello world\x03") + "caf\xc3\xa9 \xff\xfe bytes\x04");
    const std::vector<std::string> stringLines = split(cli({"strings", dir_ / "s.bin"}).out, '\n');
    const QJsonArray strings = parsed(cli({"strings", "--json", dir_ / "s.bin"})).value("rows").toArray();
    ASSERT_EQ(static_cast<size_t>(strings.size()), stringLines.size());
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QJsonObject row = strings[i].toObject();
        std::string text = row.value("text").toString().toStdString();
        if (row.value("textEscaped").toBool()) {
            QJsonObject asPath{{"path", row.value("text")}, {"pathEscaped", true}};
            text = nameBytes(asPath, "path");
        }
        EXPECT_EQ(text, stringLines[static_cast<size_t>(i)]);
    }

    // A file no command above has read: its access time is the fixture's.
    const QJsonObject details =
        parsed(cli({"details", "--json", dir_ / "c/one.bin"})).value("rows").toArray()[0].toObject();
    EXPECT_EQ(details.value("size").toInteger(), 3000);
    EXPECT_EQ(details.value("modified").toString(), "2020-01-02T03:04:05");
    EXPECT_EQ(details.value("accessed").toString(), "2020-01-03T03:04:05");

    // Statistics: one row per row of a page below its titles.
    const QJsonArray stats = parsed(cli({"stats", "--json", dir_ / "c"})).value("rows").toArray();
    const QJsonObject types = stats[0].toObject();
    EXPECT_EQ(types.value("page").toString(), "Types");
    EXPECT_EQ(types.value("extension").toString(), ".BIN");
    EXPECT_EQ(types.value("size").toInteger(), 6000);
    EXPECT_EQ(types.value("files").toInteger(), 2);
    EXPECT_EQ(types.value("avgFileSize").toInteger(), 3000);
}
