#pragma once
// A temporary folder for one test, removed with everything in it afterwards,
// and small helpers to lay out fixture trees inside it.

#include <cstdint>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const;

    // Creates the file (and its folders) with the given bytes; returns its path.
    std::string write(const std::string& relative, const std::string& bytes = {});
    // Creates a file of the given size filled with 'x'.
    std::string writeSized(const std::string& relative, std::int64_t size);
    std::string mkdir(const std::string& relative);
    // Sets the modification and access times (seconds since 1970, UTC).
    void setTimes(const std::string& relative, std::int64_t mtime, std::int64_t atime);

private:
    std::string path_;
};
