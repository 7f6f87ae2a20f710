#pragma once
// File types from shared-mime-info (QMimeDatabase): a glob match on the
// extension gives the type's name (the class) and its comment (the
// description). No glob match means "not registered". Answers are cached per
// extension, since scans ask once per file.

#include <string>
#include <string_view>
#include <vector>

struct FileTypeInfo {
    std::string className;   // e.g. "text/plain"; empty when not registered
    std::string description; // e.g. "plain text document"; empty when not registered
};

class FileTypes {
public:
    // ext with its dot (".txt"); case does not matter (ASCII letters). Not
    // thread-safe: the tools ask from their one user-interface thread. The
    // reference stays valid for the life of the program.
    static const FileTypeInfo& lookup(std::string_view ext);
    // Every registered extension of 1 to 4 characters after the dot, with
    // its dot, in lower case, one per extension without regard to case,
    // sorted without regard to case (ASCII letters folded to upper case,
    // then byte order). Read once per run.
    static const std::vector<std::string>& registeredExtensions();
};
