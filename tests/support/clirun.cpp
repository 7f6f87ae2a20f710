/*
 * Runs a program in a forked child, passing its arguments straight to execv, and collects its exit
 * status and output. run sends standard output and error to files in a temporary folder and can
 * drop to nobody before exec. runOnTerminal lets forkpty put standard error on a pseudo-terminal
 * and drains it before waiting.
 */
#include "clirun.h"

#include "tempdir.h"

#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The user and group that own nothing.
constexpr unsigned kNobody = 65534;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The argument vector of execv over copies, which must outlive it.
std::vector<char*> argvOf(std::vector<std::string>& copies)
{
    std::vector<char*> argv;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

int exitStatus(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// dropRoot: the program runs as nobody.
RunResult run(const std::string& program, const std::vector<std::string>& args, bool dropRoot)
{
    TempDir io;
    const std::string outPath = io / "out";
    const std::string errPath = io / "err";
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(copies);

    const pid_t pid = fork();
    if (pid == 0) {
        // Both files are opened before any user switch, so a program running as nobody can still
        // write its outputs.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Groups are dropped before the user, because once the user is nobody the process may no
        // longer change them. Exit code 126 marks a failed drop and 127 a failed exec.
        if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                         ::setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    r.status = exitStatus(pid);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

} // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& args)
{
    return run(program, args, false);
}

RunResult runAsUser(const std::string& program, const std::vector<std::string>& args)
{
    // Only root can switch users, so anyone else runs the program as themselves.
    return run(program, args, ::geteuid() == 0);
}

RunResult runOnTerminal(const std::string& program, const std::vector<std::string>& args)
{
    TempDir io;
    const std::string outPath = io / "out";
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(copies);

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        termios mode{};
        tcgetattr(STDERR_FILENO, &mode);
        cfmakeraw(&mode);
        tcsetattr(STDERR_FILENO, TCSANOW, &mode);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    char buffer[4096];
    // Read until the program has closed the terminal (EIO then).
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        r.err.append(buffer, static_cast<size_t>(n));
    // The wait comes after the drain, so a program that writes more than the terminal buffers is
    // never left blocked.
    r.status = exitStatus(pid);
    ::close(master);
    r.out = readAll(outPath);
    return r;
}
