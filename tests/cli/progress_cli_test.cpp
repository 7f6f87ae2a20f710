// The progress line of kelvane-cli's scans, seen on a terminal.

#include "support/tempdir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <pty.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct TerminalRun {
    int status = -1;
    std::string out;      // standard output, a file
    std::string terminal; // what standard error wrote on the terminal
};

// Runs the tool with standard error on a pseudo-terminal in raw mode (no
// line-ending translation) and standard output in a file.
TerminalRun runOnTerminal(const std::vector<std::string>& args)
{
    TempDir io;
    const std::string outPath = io / "out";
    std::vector<std::string> copies{KELVANE_CLI};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        termios mode{};
        tcgetattr(STDERR_FILENO, &mode);
        cfmakeraw(&mode);
        tcsetattr(STDERR_FILENO, TCSANOW, &mode);
        if (!freopen(outPath.c_str(), "w", stdout))
            _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    TerminalRun r;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        r.terminal.append(buffer, static_cast<size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    r.out = s.str();
    return r;
}

} // namespace

// On a terminal the line shows while the scan runs and is erased before the
// status, which then stands alone; standard output holds only the rows.
TEST(ProgressCli, DrawnInPlaceAndErasedOnATerminal)
{
    TempDir dir;
    for (int i = 0; i < 30; ++i)
        for (const char* name : {"/f.bin", "/g.bin"})
            dir.writeSized("sub" + std::to_string(i) + name, 10);
    const TerminalRun r = runOnTerminal({"hogs", "--size", "0", "--unit", "bytes", dir.path()});
    EXPECT_EQ(r.status, 0);
    const std::regex line("\r[0-9,]+ folders, [0-9,]+ files found, 0:[0-5][0-9]\x1b\\[K");
    EXPECT_TRUE(std::regex_search(r.terminal, line)) << r.terminal;
    EXPECT_EQ(std::regex_replace(r.terminal, line, ""), "\r\x1b[K60 file hogs found\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 60);

    // Statistics count the files processed.
    const TerminalRun stats = runOnTerminal({"stats", dir.path()});
    const std::regex processed("\r[0-9,]+ files processed, 0:[0-5][0-9]\x1b\\[K");
    EXPECT_TRUE(std::regex_search(stats.terminal, processed)) << stats.terminal;
    EXPECT_EQ(std::regex_replace(stats.terminal, processed, ""), "\r\x1b[KFinished - 60 files processed\n");

    // Commands that walk nothing draw no line.
    EXPECT_EQ(runOnTerminal({"crc", dir / "sub0/f.bin"}).terminal, "");
}
