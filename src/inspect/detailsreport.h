#pragma once
// What the file details window shows of one file, as the texts of its
// labels, and the lines of its printed report. The command-line tool prints
// the same lines.

#include "platform/fsentry.h"

#include <string>
#include <vector>

struct FileDetails {
    bool found = false; // false: the path names no entry, and nothing is filled
    std::string error;  // when not found: the system's reason ("Permission denied")
    bool folder = false;
    std::string fileName;                  // lblFileName
    std::string fileType;                  // lblFileType
    std::string sizeBytes;                 // lblSizeBytes: "1,234 bytes"
    std::string sizeK;                     // lblSizeK: the cluster line
    std::string create;                    // lblCreate: "1/6/97  Yesterday", or "???"
    std::string modify;                    // lblModify
    std::string access;                    // lblAccess
    std::string attributes;                // lblAttributes: " ReadOnly Archive"
    std::vector<std::string> versionLines; // with tab separators
};

// Reads everything the window shows of path.
FileDetails ReadFileDetails(const std::string& path);
// The same for an entry already looked up.
FileDetails DescribeEntry(const std::string& path, const DirEntry& entry);

// "Cluster size: 4,096  Clusters used : 2" for a file of size bytes on the
// drive that holds path; empty when path lies on no mapped drive or its
// geometry cannot be read.
std::string wastedClusterSpace(const std::string& path, FileSize size);
// The same line for a known cluster size (empty when it is not positive).
std::string clusterLineText(FileSize size, std::int64_t clusterBytes);

// The attribute words, each after a blank, in the order ReadOnly, Hidden,
// System, VolumeID, Directory, Archive.
std::string attributeText(int attr);

// The thirteen kinds of lines of the printed report, for fileName as the
// window shows it (shown is empty when nothing was found).
std::vector<std::string> DetailsReportLines(const std::string& fileName, const FileDetails& shown);
// "File details of " + fileName.
std::string DetailsReportTitle(const std::string& fileName);
