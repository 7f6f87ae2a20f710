#pragma once
// The picture the details window and the pair comparison show for a file:
// our folder picture for a folder, else the icon theme's icon for the file's
// type, else our blank-document picture.

#include <QIcon>
#include <string>

// Loads into icon the picture to show for path.
void FileIcon(const std::string& path, QIcon& icon);

// The program's own pictures: a folder ("DIRECTORY") and a blank document
// ("NOICON"), drawn here so they need no files.
QIcon directoryIcon();
QIcon noIcon();
