#pragma once
// A chain of folders far deeper than any path the system opens, with one
// file at the bottom: a folder "d" in a folder "d" in ... in a temporary
// folder. Walks must reach the file without recursing once per level and
// without opening a path longer than the system allows.

#include <cstddef>
#include <string>

class DeepChain {
public:
    static constexpr std::size_t kDepth = 100'000;
    static constexpr const char* kFolderName = "d";
    static constexpr const char* kFileName = "bottom.txt";
    static constexpr std::size_t kFileSize = 7;

    // The chain of kDepth levels the tests of one program share, made on
    // first use (a second or two) and removed when the program ends.
    static const DeepChain& shared();

    // Makes a chain of depth levels, each folder made from the one above it.
    explicit DeepChain(std::size_t depth);
    // Removed with rm -rf, which walks any depth: the standard library's
    // removal recurses once per level.
    ~DeepChain();
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    // The temporary folder that holds the chain's first folder.
    const std::string& root() const { return root_; }
    std::size_t depth() const { return depth_; }
    // The path of the folder at the bottom, as walks name it from root().
    std::string bottom() const;

private:
    std::string root_;
    std::size_t depth_;
};
