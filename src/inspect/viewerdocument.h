#pragma once
// The file a viewer shows, as numbered lines of cells: the text lines of the
// file (or its hex lines), their count once known, positions as line and
// column, and searching. The viewer control draws it; everything here works
// without a window, on files of any size and on files that change while
// they are open. A line of the file too long for one line on the screen is
// shown as several (see LineIndex); what a person reads as a line number
// counts the file's own lines ("file lines").

#include "filepager.h"
#include "lineindex.h"
#include "linelayout.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A place in the shown lines, both counted from 0.
struct TextPos {
    std::int64_t line = 0;
    int column = 0;
    // clang-tidy 14 reads the defaulted comparison's generated 0 as a null pointer.
    auto operator<=>(const TextPos&) const = default; // NOLINT(modernize-use-nullptr)
};

struct FindOptions {
    bool backward = false;
    bool matchCase = false;
    bool global = false; // from the file's start (its end when backward)
};

class ViewerDocument {
public:
    static constexpr int kMaxTabSize = 64;

    explicit ViewerDocument(LineIndexOptions indexOptions = {});

    // Opens a file; false when it cannot be read (the document is then empty).
    bool open(const std::string& path);
    void close();
    const std::string& fileName() const { return fileName_; }
    FileSize size() const { return pager_.size(); }
    // Asks for the file's size again; true when it changed. What is still
    // valid of the line index is kept.
    bool refresh();

    bool hexMode() const { return hexMode_; }
    void setHexMode(bool on) { hexMode_ = on; }
    bool tabExpansion() const { return layout_.expandTabs; }
    void setTabExpansion(bool on);
    int tabSize() const { return layout_.tabSize; }
    // Kept within 1 to kMaxTabSize: 0 would divide by zero, a huge one
    // would blow a line up to gigabytes.
    void setTabSize(int size);

    // The number of lines, once known (always at once in hex mode).
    std::optional<std::int64_t> lineCount() const;
    // The lines known so far.
    std::int64_t knownLineCount() const;
    // Goes on counting lines; true when done.
    bool indexStep(std::size_t bytes);
    // Counts every line now.
    void finishIndex();
    // Whether the text lines have been counted to the end.
    bool indexComplete() const { return index_.complete(); }

    // The number of file lines, once known (the hex lines in hex mode).
    std::optional<std::int64_t> fileLineCount() const;
    // A shown position as file line and column: the column counts the
    // cells of the file line's earlier parts too.
    TextPos filePosition(TextPos pos);
    // The file line that shown line n belongs to.
    std::int64_t fileLineOf(std::int64_t n);
    // The first shown line of file line n; nullopt when there is none.
    std::optional<std::int64_t> lineOfFileLine(std::int64_t n);

    // The cells of line n; empty when there is no such line.
    std::u32string lineCells(std::int64_t n);
    // Whether line n exists (counting further when needed).
    bool hasLine(std::int64_t n);

    // The file offset of the character at pos (a column past the end of its
    // line gives the line's end).
    FileSize offsetOf(TextPos pos);
    // The position of the character at offset.
    TextPos positionOf(FileSize offset);

    struct Match {
        TextPos start;
        TextPos end; // just after the match
    };
    // Searches for text (its UTF-8 bytes): forward from `from` or backward
    // from before `from`, or through the whole file when global.
    std::optional<Match> find(std::string_view text, const FindOptions& options, TextPos from);

private:
    std::string lineBytes(const LineIndex::LineSpan& span);
    TextPos endOfPosition(FileSize matchEnd);

    std::string fileName_;
    FilePager pager_;
    LineIndex index_;
    LayoutOptions layout_;
    bool hexMode_ = false;
    // The cells of a file line up to the start of one of its shown lines,
    // from the last filePosition: moving along a huge line lays out only
    // the parts passed.
    struct ColumnMark {
        FileSize fileLineStart = -1;
        FileSize lineStart = 0;
        std::int64_t cellsBefore = 0;
    } columnMark_;
};
