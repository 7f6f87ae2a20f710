#pragma once
// What the browser lists for one folder: the files matching the wildcard in
// name order, their grid rows (dates, size, name, type) with the folder total,
// and the sub-folders its folder tree offers. Hidden and system entries
// (names beginning with ".", links, devices) are left out everywhere, as the
// scans leave them out; links are never followed.

#include "platform/fsentry.h"

#include <string>
#include <vector>

class GridModel;

// The grid columns of the browser.
enum BrowseColumn { BrowseModified, BrowseTime, BrowseAccess, BrowseSize, BrowseName, BrowseType, BrowseColumnCount };

// The plain files of folder whose names match any of the ";"-separated
// patterns of wildcard, ascending by name without regard to case. A folder
// that cannot be read lists nothing.
std::vector<std::string> ListedFiles(const std::string& folder, const std::string& wildcard);

// The folder's sub-folders that are neither hidden nor links, ascending by
// name without regard to case.
std::vector<std::string> SubFolders(const std::string& folder);

struct BrowseFill {
    int rowsWritten = 0;
    FileSize total = 0; // bytes of the rows written
    // The listed files as they were seen; a row's tag is its index here + 1.
    std::vector<FileIdentity> identities;
};

// Writes one grid row per name that still exists in folder as a file, in the
// order given, below the header row; the row count becomes the rows written
// plus one, or 2 with an empty row 1 when none was written. Rows come out
// unmarked, each with its tag set; the header row is left alone. The type column holds the
// description of the name's extension, empty for a name without one.
BrowseFill FillBrowseGrid(GridModel& grid, const std::string& folder, const std::vector<std::string>& names);
