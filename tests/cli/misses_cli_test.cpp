// What kelvane-cli could not read: every walking command names each folder,
// entry or file it missed ("PATH: REASON", on standard error or in the
// JSON "errors") and exits with 1, the rest still listed. Run as an
// ordinary user: permissions do not stop root.

#include "support/clirun.h"
#include "support/tempdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each command with arguments that list every file of the fixture, and
// what its rows show of the folder that can be read ("": none).
struct Command {
    std::vector<std::string> args;
    std::string listed;
};
const std::vector<Command> kWalkingCommands{
    {{"dups", "--match", "3", "--size", "1", "--unit", "bytes"}, "a.tmp"},
    {{"hogs", "--size", "1", "--unit", "bytes"}, "a.tmp"},
    {{"dates", "--after", "--date", "1990-01-01", "--by", "modified"}, "a.tmp"},
    {{"clean", "--types", "*.tmp"}, "a.tmp"},
    {{"dirhogs", "--all"}, "/open\n"},
    {{"stats"}, ""},
};

std::vector<std::string> withArgs(std::vector<std::string> args, std::initializer_list<std::string> more)
{
    args.insert(args.end(), more);
    return args;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

std::vector<std::string> jsonErrors(const std::string& out)
{
    std::vector<std::string> errors;
    for (const QJsonValue& e :
         QJsonDocument::fromJson(QByteArray::fromStdString(out)).object().value("errors").toArray())
        errors.push_back(e.toString().toStdString());
    return errors;
}

// The lines among `all` that end as `expected` do, in any order.
void expectNamed(const std::vector<std::string>& all, const std::string& prefix,
                 const std::vector<std::string>& expected, const std::string& context)
{
    std::vector<std::string> named;
    for (const std::string& line : all)
        if (line.find(": Permission denied") != std::string::npos)
            named.push_back(line);
    std::vector<std::string> wanted;
    for (const std::string& path : expected)
        wanted.push_back(prefix + path + ": Permission denied");
    std::sort(named.begin(), named.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(named, wanted) << context;
}

} // namespace

// A folder that can be listed but not entered (mode 644) gives its names
// and nothing else: each entry it holds is missed. A folder that cannot be
// listed at all (mode 000) is missed itself. Either way the readable folder
// beside it is still listed.
TEST(MissesCli, EveryWalkingCommandNamesWhatItCouldNotRead)
{
    struct Case {
        const char* what;
        mode_t mode;
        std::vector<std::string> missed; // below the fixture
    };
    const std::vector<Case> cases{
        {"listed but not entered", 0644, {"shut/b.tmp", "shut/sub"}},
        {"not listed", 0, {"shut"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.writeSized("open/a.tmp", 3000);
        dir.writeSized("open/same-size.tmp", 3000);
        dir.writeSized("shut/b.tmp", 3000);
        dir.writeSized("shut/sub/c.tmp", 3000);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod((dir / "shut").c_str(), c.mode), 0);
        std::vector<std::string> missed;
        for (const std::string& m : c.missed)
            missed.push_back(dir / m);
        for (const Command& command : kWalkingCommands) {
            const std::string& name = command.args.front();
            const std::string context = std::string(c.what) + ", " + name;
            const RunResult text = runAsUser(KELVANE_CLI, withArgs(command.args, {dir.path()}));
            EXPECT_EQ(text.status, 1) << context << "\n" << text.err;
            expectNamed(lines(text.err), "kelvane-cli " + name + ": ", missed, context);
            if (!command.listed.empty()) {
                EXPECT_NE(text.out.find(command.listed), std::string::npos) << context << "\n" << text.out;
            }

            const RunResult json = runAsUser(KELVANE_CLI, withArgs(command.args, {"--json", dir.path()}));
            EXPECT_EQ(json.status, 1) << context;
            EXPECT_EQ(json.err, "") << context;
            expectNamed(jsonErrors(json.out), "", missed, context);
        }
        ::chmod((dir / "shut").c_str(), 0755);
    }
}

// "Same contents" reads every file it compares: one it cannot open leaves
// the comparison, is named, and gives exit status 1, whether the others
// still make a group or nothing is left to find.
TEST(MissesCli, SameContentsNamesTheFilesItCannotRead)
{
    struct Case {
        const char* what;
        std::vector<std::string> readable;
        const char* status;
    };
    const std::vector<Case> cases{
        {"two others make a group", {"a.bin", "b.bin"}, "2 duplicates found"},
        {"nothing left to group", {"a.bin"}, "No files found."},
    };
    const std::string content(10000, 'k');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const std::string& name : c.readable)
            dir.write(name, content);
        dir.write("shut.bin", content);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod((dir / "shut.bin").c_str(), 0), 0);
        const std::vector<std::string> args{"dups", "--match", "7", "--size", "1", dir.path()};

        const RunResult text = runAsUser(KELVANE_CLI, args);
        EXPECT_EQ(text.status, 1) << text.err;
        EXPECT_EQ(text.err, "kelvane-cli dups: " + dir / "shut.bin" + ": Permission denied\n" + c.status + "\n");
        EXPECT_EQ(text.out.find("shut.bin"), std::string::npos) << text.out;

        const RunResult json = runAsUser(KELVANE_CLI, withArgs(args, {"--json"}));
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(jsonErrors(json.out), std::vector<std::string>{dir / "shut.bin" + ": Permission denied"});
    }
}

// A disk with very many misses names the first few thousand and counts the
// rest, so that neither the memory nor the messages grow without end.
TEST(MissesCli, VeryManyMissesAreNamedUpToALimitAndCounted)
{
    constexpr int kFiles = 4100;
    TempDir dir;
    for (int f = 0; f < kFiles; ++f)
        dir.write("shut/f" + std::to_string(f));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "shut").c_str(), 0644), 0);
    const RunResult r = runAsUser(KELVANE_CLI, {"hogs", "--size", "0", dir.path()});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 4096u + 2u) << r.err.substr(0, 500);
    EXPECT_EQ(err[4096], "kelvane-cli hogs: 4 more files or folders could not be read");
    EXPECT_EQ(err[4097], "No files found.");
    ::chmod((dir / "shut").c_str(), 0755);
}
