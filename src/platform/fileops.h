#pragma once
// The changes the programs make to the file system, and handing a file to
// the desktop. All work on byte paths; nothing passes through a shell.

#include <string>

// Clears the read-only attribute (gives the owner the write bit).
bool clearReadOnly(const std::string& path);
// Sends a file or folder to the desktop's trash (GIO g_file_trash). On
// failure, error (when given) receives the reason.
bool moveToTrash(const std::string& path, std::string* error = nullptr);
// Whether the file system holding folder has a trash that can take files:
// the home trash when folder shares its file system with the home folder
// and $XDG_DATA_HOME/Trash, else a writable .Trash/$uid (or sticky .Trash)
// or .Trash-$uid at the top of folder's file system, or a writable top where
// .Trash-$uid can be made. Changes nothing.
bool hasUsableTrash(const std::string& folder);
// Starts a desktop launcher (a ".desktop" file) as the desktop starts one it
// trusts: GIO reads the entry and runs its Exec line without a shell. On
// failure, error (when given) receives the reason.
bool launchDesktopEntry(const std::string& path, std::string* error = nullptr);
// Whether path is a regular file (by lstat: a link is not) whose owner may
// execute it.
bool ownerMayExecute(const std::string& path);
