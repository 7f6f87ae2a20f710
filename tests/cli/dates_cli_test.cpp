// kelvane-cli dates, run as a user runs it.

#include "core/filehelpers.h"
#include "support/tempdir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kJan2 = 1577934245; // 2 January 2020 03:04:05 UTC
// One day in seconds, used to move stamps a day either way from kJan2.
constexpr std::int64_t kDay = 86400;

struct CliRun {
    int status = -1;
    std::string out, err;
};

// Starts the built program with the arguments through QProcess and waits up to 60 seconds; both
// streams are read only after it ends.
CliRun cli(const std::vector<std::string>& args)
{
    QProcess p;
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    p.start(QStringLiteral(KELVANE_CLI), list);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

} // namespace

TEST(DatesCli, RowsInWalkOrderWithTheStatus)
{
    TempDir dir;
    dir.write("top.txt", "1234");
    dir.write("sub/inner.bak", "12");
    dir.write(std::string("sub/odd\tname\xff"));
    dir.setTimes("top.txt", kJan2, kJan2 + kDay);
    dir.setTimes("sub/inner.bak", kJan2 + kDay, kJan2);
    // The first stamp is the modify time and the second the access time: top.txt was modified on
    // 1/2/20, inner.bak on 1/3/20 and the odd name on 1/1/20.
    dir.setTimes(std::string("sub/odd\tname\xff"), kJan2 - kDay, kJan2);

    // Modified on 1/2/20 or later: the sub-folder's file first, then the
    // root's, whose folder cell is the root as given without its "/".
    const CliRun r = cli({"dates", "--by", "modified", "--after", "--date", "2020-01-02", dir.path() + "/"});
    EXPECT_EQ(r.status, 0);
    // Each row starts with the name and the access date; the first row is checked on its own, the
    // second from the offset after the first newline.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1).rfind("inner.bak\t1/2/20\t", 0), 0u) << r.out;
    const size_t second = r.out.find('\n') + 1;
    EXPECT_EQ(r.out.substr(second).rfind("top.txt\t1/3/20\t", 0), 0u) << r.out;
    // Further on, each row holds the modify date, the size, the folder and the type description.
    EXPECT_NE(r.out.find("\t1/3/20\t2\t" + dir / "sub" + "\t" + FileTypeDescription(".bak") + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\t1/2/20\t4\t" + dir.path() + "\t" + FileTypeDescription(".txt") + "\n"), std::string::npos)
        << r.out;
    // The count goes to standard error, so standard output holds only the rows.
    EXPECT_EQ(r.err, "Found : 2\n");

    // A TAB inside a name is written as "?", other bytes as they are.
    const CliRun before = cli({"dates", "--by", "modified", "--before", "--date", "2020-01-01", dir.path()});
    // Only the file modified on 1/1/20 matches.
    EXPECT_EQ(before.out.rfind(std::string("odd?name\xff\t"), 0), 0u) << before.out;
    EXPECT_EQ(before.err, "Found : 1\n");

    // The last mode given wins; a start after the end is no error.
    const CliRun reversed = cli({"dates", "--after", "--between", "--by", "accessed", "--date", "2020-01-03", "--date2",
                                 "2020-01-02", dir.path()});
    EXPECT_EQ(reversed.status, 0);
    EXPECT_EQ(reversed.out, "");
    EXPECT_EQ(reversed.err, "Found : 0\nNo files found.\n");

    // The defaults: accessed today, and the files were accessed in 2020.
    const CliRun defaults = cli({"dates", dir.path()});
    EXPECT_EQ(defaults.status, 0);
    EXPECT_EQ(defaults.err, "Found : 0\nNo files found.\n");
}

TEST(DatesCli, FoldersThatCannotBeOpenedAndBadArguments)
{
    TempDir dir;
    dir.write("a.txt");
    // A folder that cannot be opened is reported and the walk goes on to the next, giving status
    // 1; a.txt was just written, so its date is after 1980.
    const CliRun partly = cli({"dates", "--after", "--date", "1980-01-01", dir / "missing", dir.path()});
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(partly.err, "Can't open drive " + dir / "missing" + "\nFound : 1\n");
    EXPECT_EQ(partly.out.rfind("a.txt\t", 0), 0u);

    struct Case {
        std::vector<std::string> args;
        std::string err; // the start of standard error
    };
    // Option errors start with the command's name, while a date that cannot be read gives only the
    // bare message: 30 February does not exist, the date must be year-month-day with a two-digit
    // month, and there is no month 13.
    const Case cases[] = {
        {{"dates", "--by", "written", dir.path()}, "kelvane-cli dates: --by takes"},
        {{"dates", "--sideways", dir.path()}, "kelvane-cli dates: unknown option --sideways"},
        {{"dates", dir.path(), "--date"}, "kelvane-cli dates: --date needs a value"},
        {{"dates", "--after"}, "kelvane-cli dates: no folder given"},
        {{"dates", "--date", "2021-02-30", dir.path()}, "Invalid start date\n"},
        {{"dates", "--date", "2/3/21", dir.path()}, "Invalid start date\n"},
        {{"dates", "--date", "2021-1-05", dir.path()}, "Invalid start date\n"},
        {{"dates", "--after", "--date2", "2021-13-01", dir.path()}, "Invalid ending date\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        // rfind from position 0 matches only at the start, so this tests that standard error
        // begins with the expected text.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
