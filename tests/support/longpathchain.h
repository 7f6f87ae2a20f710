#pragma once
// A chain of folders deeper than the paths the system takes whole (4,096
// bytes): made, written into and removed one level at a time from open
// folders, since no call can be given such a path.

#include <string>

class LongPathChain {
public:
    // levels folders, each named name, one inside the other below base.
    LongPathChain(const std::string& base, const std::string& name, int levels);
    // Removes the chain with the files written into it.
    ~LongPathChain();
    LongPathChain(const LongPathChain&) = delete;
    LongPathChain& operator=(const LongPathChain&) = delete;

    // The full path of the folder at level (1 for the topmost).
    std::string folder(int level) const;
    // Writes a file into the folder at level; returns its full path.
    std::string write(int level, const std::string& fileName, const std::string& bytes) const;

private:
    std::string base_;
    std::string name_;
    int levels_;
};
