#pragma once
// Runs a program (the command-line tool, in tests) with arguments passed as
// bytes, no shell between, and keeps its exit status and both outputs.

#include <string>
#include <vector>

struct RunResult {
    int status = -1; // the exit status, -1 when it did not exit normally
    std::string out, err;
};

RunResult runProgram(const std::string& program, const std::vector<std::string>& args);
// The same as an ordinary user: run as root, the program runs as nobody,
// for whom permissions stop reading as they stop a user.
RunResult runAsUser(const std::string& program, const std::vector<std::string>& args);
// The same with standard error on a pseudo-terminal in raw mode (no
// line-ending translation): err is what the program wrote on it.
RunResult runOnTerminal(const std::string& program, const std::vector<std::string>& args);
