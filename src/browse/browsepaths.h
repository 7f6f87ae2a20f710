#pragma once
// The path rules of the browser: folders written one way (absolute, single
// separators, no "." or ".." steps, no trailing separator but on "/"), the
// parent of a folder, which folders it refuses to delete, and how a file
// name or path handed to it splits into the folder to show and the name to
// apply.

#include <string>
#include <string_view>

// The user's home folder ($HOME, else the password entry's).
std::string HomeFolder();

// path made absolute against base (when relative) and written the one way.
// ".." at the top stays at "/".
std::string NormalFolder(std::string_view path, std::string_view base = "/");

// The folder holding folder; "/" for "/" itself.
std::string ParentFolder(const std::string& folder);

enum class FolderRefusal {
    None,
    Root,         // the root of a drive, or "/"
    SystemFolder, // one of the host's own folders, or the home folder itself
};

inline constexpr char kRootFolderRefusal[] =
    "Cannot delete the root folder! To delete a folder including all files and sub-folders double click on the "
    "desired folder shown in the left panel.";
inline constexpr char kSystemFolderRefusal[] = "You cannot delete the Windows folder using Kelvane 95";

// Whether the browser's "Delete &Folder" refuses folder: drive roots as the
// drive map names them, and the host's own folders "/bin", "/boot", "/dev",
// "/etc", "/lib*", "/opt", "/proc", "/root", "/run", "/sbin", "/srv", "/sys",
// "/usr", "/var", "/home" and the user's home folder, and every folder that
// holds one of them (the folder holding the home folder, a folder holding a
// drive's root). Folders below them are not refused. The folder is judged as written and, where it
// resolves, as the folder it really is, so a link or ".." cannot slip past.
FolderRefusal FolderDeletionRefusal(const std::string& folder);

// A file name or path applied to the browser's file list, split at its last
// separator: the folder part (absolute, resolved against the browsed folder
// when relative; the browsed folder itself when there is none) and the name
// part after it.
struct FileNameParts {
    std::string folder;
    std::string name;
};
FileNameParts SplitFileNameText(std::string_view text, const std::string& browsedFolder);

// Whether a name part holds "*" or "?", so that it is a wildcard.
bool HasWildcard(std::string_view name);

// Whether two names are equal with ASCII letters folded.
bool SameNameWithoutCase(std::string_view a, std::string_view b);
