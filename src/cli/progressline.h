#pragma once
// The line a scan shows on standard error while it runs, when standard
// error is a terminal: folders walked, files found and the time taken,
// redrawn in place at most ten times a second and erased at the end. When
// standard error is not a terminal nothing is written, so scripts see only
// the rows and the status.

#include <chrono>
#include <cstdint>
#include <string>

class ProgressLine {
public:
    // folderWord, fileWord: the words after the two counts ("folders",
    // "files found"); nullptr leaves that count out.
    ProgressLine(const char* folderWord, const char* fileWord);
    ~ProgressLine() { erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether standard error is a terminal: otherwise nothing is drawn, and
    // a scan need not call at all.
    bool active() const { return active_; }
    // A walk names each folder twice: on entering it and again, after its
    // subfolders, before its files. Only the first counts; the second
    // always names the folder last named or one of its parents.
    void folderStarted(const std::string& folder);
    std::int64_t folders() const { return folders_; }
    // Called often during the walk: the counts, redrawn when a tenth of a
    // second has passed since the last drawing.
    void update(std::int64_t files);
    // The same for a text of the scan's own ("Comparing contents: ..."),
    // the time taken after it.
    void update(const std::string& text);
    // Removes the line, if one was drawn.
    void erase();

private:
    bool due();
    void draw(const std::string& text);
    std::string elapsedText() const;

    bool active_;
    bool drawn_ = false;
    const char* folderWord_;
    const char* fileWord_;
    std::int64_t folders_ = 0;
    std::string lastFolder_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};
