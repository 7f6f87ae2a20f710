#pragma once
// The changes the programs make to the file system, and handing a file to
// the desktop. All work on byte paths; nothing passes through a shell.

#include <string>

// Removes a file (or a symbolic link itself). False when it could not.
bool deleteFile(const std::string& path);
// Removes a folder that is empty. False when it could not.
bool removeEmptyFolder(const std::string& path);
// Clears the read-only attribute (gives the owner the write bit).
bool clearReadOnly(const std::string& path);
// Sends a file or folder to the desktop's trash (GIO g_file_trash). On
// failure, error (when given) receives the reason.
bool moveToTrash(const std::string& path, std::string* error = nullptr);
// Whether the file system holding folder has a trash that can take files.
bool hasUsableTrash(const std::string& folder);
// Opens a file or folder with the desktop's registered program. Returns a
// value above 32 on success and 32 or less on failure.
int openWithDesktop(const std::string& path);
