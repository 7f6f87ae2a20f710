#pragma once
// Where the lines of a file start, for files of any size. Lines end at "\n";
// a line longer than maxLineBytes is broken there, so that one line never
// holds more than a screenful can show. "Lines" below are these rows as
// shown; the file's own lines, which only "\n" ends, are "file lines": a
// 200 KB file line shows as 49 lines. The index is sparse: it keeps the
// start of every stride-th line, and finds the others by reading forward
// from the checkpoint before them, so a 2 GiB file costs a few hundred KiB.
// It is built in steps (advance) so that a window stays responsive, and it
// can be finished at once. When the file changes size, the part of the
// index that is still valid is kept and scanning goes on from there.

#include "filepager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LineIndexOptions {
    std::size_t maxLineBytes = 4096;
    std::size_t stride = 1024;
    std::size_t chunkBytes = 1 << 20; // one read of a whole-file pass
};

class LineIndex {
public:
    explicit LineIndex(FilePager& pager, LineIndexOptions options = {});

    // Forgets everything: for a newly opened file.
    void reset();
    // Scans at least one chunk and about maxBytes further. True when the
    // index has reached the end of the file.
    bool advance(std::size_t maxBytes);
    // Scans to the end of the file.
    void finish();
    bool complete() const { return complete_; }
    FileSize scannedTo() const { return scannedTo_; }

    // The number of lines, once the whole file has been scanned.
    std::optional<std::int64_t> lineCount() const;
    // The lines known so far (the last one may go on further).
    std::int64_t knownLines() const;
    // The number of file lines, once the whole file has been scanned.
    std::optional<std::int64_t> fileLineCount() const;

    // The pager saw a new size: keeps what is still valid.
    void fileResized();

    // One line: its text [start, contentEnd) without the line end ("\n" or
    // "\r\n"), and where the next line starts.
    struct LineSpan {
        FileSize start = 0;
        FileSize contentEnd = 0;
        FileSize next = 0;
        bool endsFileLine = false; // ended by "\n", not broken
    };
    // The line that starts at start, by the same rules as the scan.
    LineSpan lineAt(FileSize start);
    // Where line n (from 0) starts, scanning further when needed; nullopt
    // when the file has fewer lines.
    std::optional<FileSize> lineStart(std::int64_t n);
    // The line that holds offset (0 <= offset < size).
    std::int64_t lineOfOffset(FileSize offset);

    // Line n (from 0) and the file line it belongs to.
    struct Place {
        std::int64_t line = 0;
        FileSize start = 0;
        std::int64_t fileLine = 0;
        FileSize fileLineStart = 0;
    };
    // The place of line n, scanning further when needed; nullopt when the
    // file has fewer lines.
    std::optional<Place> placeOfLine(std::int64_t n);
    // The first line of file line n (from 0); nullopt when the file has
    // fewer file lines.
    std::optional<std::int64_t> firstLineOfFileLine(std::int64_t n);

    const LineIndexOptions& options() const { return options_; }

private:
    // Line k * stride: where it starts, how many lines before it were
    // broken, and where its file line starts.
    struct Checkpoint {
        FileSize start = 0;
        std::int64_t breaks = 0;
        FileSize fileLineStart = 0;
    };
    void scan(const char* p, std::size_t n, FileSize base);
    void scanScalar(const char* p, std::size_t n, FileSize base);
    // Reads and scans the next chunk; the bytes scanned, 0 at the end.
    std::size_t scanChunk();
    void lineEndsAt(FileSize nextStart, bool broken);
    Place placeOfCheckpoint(std::size_t k) const;
    // Moves a place on to the next line.
    void stepPlace(Place& place);

    FilePager& pager_;
    LineIndexOptions options_;
    std::vector<Checkpoint> checkpoints_;
    std::vector<char> buffer_; // one chunk of a scan
    std::string lineBuffer_;   // one line of lineAt
    FileSize scannedTo_ = 0;
    std::int64_t linesBefore_ = 0; // lines that ended before scannedTo_
    std::int64_t breaks_ = 0;      // those of them that were broken
    FileSize openLineStart_ = 0;   // start of the line still open at scannedTo_
    FileSize fileLineStart_ = 0;   // start of its file line
    bool complete_ = false;
    // The last line located, so that walking down a page reads each line once.
    Place cached_;
};
