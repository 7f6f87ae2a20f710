/*
 * Gives a viewer's shown lines, positions and searches over one file by joining three parts:
 * pager_ reads the bytes, index_ finds where each shown line and file line starts, and layout_
 * turns a line's bytes into cells. In hex mode the index is not used: line n is simply the
 * kHexBytesPerLine bytes at n * kHexBytesPerLine, so counts and positions follow from the size
 * alone. columnMark_ caches cell counts that depend on the open file and on the tab settings, so
 * open, close, refresh and every tab setter clear it. find refreshes the size, scans the bytes
 * with TextSearch and maps the hit back to positions.
 */
#include "viewerdocument.h"

#include "textsearch.h"

#include <algorithm>
#include <climits>

// index_ is built over pager_, which the header declares before it, so the pager exists when the
// index takes it.
ViewerDocument::ViewerDocument(LineIndexOptions indexOptions) : index_(pager_, indexOptions)
{}

bool ViewerDocument::open(const std::string& path)
{
    fileName_ = path;
    const bool ok = pager_.open(path);
    // The index is reset even when the open fails, so no line of the previous file stays visible.
    index_.reset();
    columnMark_ = {};
    return ok;
}

void ViewerDocument::close()
{
    pager_.close();
    index_.reset();
    columnMark_ = {};
    fileName_.clear();
}

bool ViewerDocument::refresh()
{
    if (!pager_.refreshSize())
        return false;
    // The index drops what no longer holds for the new size; the column mark is cleared because
    // the line it measured may have changed.
    index_.fileResized();
    columnMark_ = {};
    return true;
}

void ViewerDocument::setTabExpansion(bool on)
{
    layout_.expandTabs = on;
    columnMark_ = {};
}

void ViewerDocument::setTabSize(int size)
{
    // A size of 0 becomes 1 and one of 1000 becomes kMaxTabSize.
    layout_.tabSize = std::clamp(size, 1, kMaxTabSize);
    columnMark_ = {};
}

std::optional<std::int64_t> ViewerDocument::lineCount() const
{
    // Rounds up so that a last, partial line counts: a size of 2 * kHexBytesPerLine + 1 gives 3
    // lines, and a size of 0 gives 0.
    if (hexMode_)
        return (size() + kHexBytesPerLine - 1) / kHexBytesPerLine;
    return index_.lineCount();
}

std::int64_t ViewerDocument::knownLineCount() const
{
    // In hex mode lineCount always has a value, so it can be read directly.
    if (hexMode_)
        return *lineCount();
    return index_.knownLines();
}

bool ViewerDocument::indexStep(std::size_t bytes)
{
    return index_.advance(bytes);
}

void ViewerDocument::finishIndex()
{
    index_.finish();
}

std::optional<std::int64_t> ViewerDocument::fileLineCount() const
{
    return hexMode_ ? lineCount() : index_.fileLineCount();
}

std::int64_t ViewerDocument::fileLineOf(std::int64_t n)
{
    if (hexMode_)
        return n;
    const auto place = index_.placeOfLine(n);
    // When the index has no place for line n, n itself is returned.
    return place ? place->fileLine : n;
}

std::optional<std::int64_t> ViewerDocument::lineOfFileLine(std::int64_t n)
{
    // In hex mode shown lines and file lines are the same, so only the existence of line n is
    // checked.
    if (hexMode_)
        return hasLine(n) ? std::optional(n) : std::nullopt;
    return index_.firstLineOfFileLine(n);
}

TextPos ViewerDocument::filePosition(TextPos pos)
{
    if (hexMode_)
        return pos;
    const auto place = index_.placeOfLine(pos.line);
    if (!place)
        return pos;
    // By default, counting starts at the file line's first byte with no cells before it.
    ColumnMark mark{place->fileLineStart, place->fileLineStart, 0};
    // The cached mark is reused only within the same file line and only when the target is not
    // before it; moving back starts again from the file line's start.
    if (columnMark_.fileLineStart == mark.fileLineStart && columnMark_.lineStart <= place->start)
        mark = columnMark_;
    // Each earlier shown part of the file line adds its cells: with parts of 10 and 12 cells,
    // column 3 of the third part becomes file column 25.
    while (mark.lineStart < place->start) {
        const LineIndex::LineSpan span = index_.lineAt(mark.lineStart);
        const std::string bytes = lineBytes(span);
        mark.cellsBefore += textColumnOfByte(bytes, bytes.size(), layout_);
        mark.lineStart = span.next;
    }
    columnMark_ = mark;
    // A column past what an int holds (a gigabyte line of tabs) stays at its largest.
    return {place->fileLine, static_cast<int>(std::min<std::int64_t>(mark.cellsBefore + pos.column, INT_MAX))};
}

std::string ViewerDocument::lineBytes(const LineIndex::LineSpan& span)
{
    // Reads the bytes from start up to contentEnd; the resize keeps only what was actually read,
    // so a file that shrank gives a shorter string.
    std::string bytes(static_cast<std::size_t>(span.contentEnd - span.start), '\0');
    bytes.resize(pager_.read(span.start, bytes.data(), bytes.size()));
    return bytes;
}

bool ViewerDocument::hasLine(std::int64_t n)
{
    if (n < 0)
        return false;
    if (hexMode_)
        return n < *lineCount();
    return index_.lineStart(n).has_value();
}

std::u32string ViewerDocument::lineCells(std::int64_t n)
{
    if (n < 0)
        return {};
    if (hexMode_) {
        // The first byte of hex line n; lines at or past the size are empty.
        const FileSize offset = n * kHexBytesPerLine;
        if (offset >= size())
            return {};
        char bytes[kHexBytesPerLine];
        const std::size_t got = pager_.read(offset, bytes, sizeof bytes);
        // The digits of the offset column depend on the whole size, so every hex line uses the
        // same width.
        return hexCells(std::string_view(bytes, got), offset, hexOffsetDigits(size()));
    }
    const auto start = index_.lineStart(n);
    if (!start)
        return {};
    return textCells(lineBytes(index_.lineAt(*start)), layout_);
}

FileSize ViewerDocument::offsetOf(TextPos pos)
{
    if (hexMode_) {
        const int byte = hexByteOfColumn(pos.column, hexOffsetDigits(size()));
        // The clamp maps a column past the last byte, or a line past the end, to the end of the
        // file.
        return std::clamp<FileSize>(pos.line * kHexBytesPerLine + byte, 0, size());
    }
    const auto start = index_.lineStart(pos.line);
    // A line that does not exist maps to the end of the file.
    if (!start)
        return size();
    const LineIndex::LineSpan span = index_.lineAt(*start);
    return span.start + static_cast<FileSize>(textByteOfColumn(lineBytes(span), pos.column, layout_));
}

TextPos ViewerDocument::positionOf(FileSize offset)
{
    offset = std::clamp<FileSize>(offset, 0, size());
    if (hexMode_) {
        const int digits = hexOffsetDigits(size());
        return {offset / kHexBytesPerLine, hexColumnOfByte(static_cast<int>(offset % kHexBytesPerLine), digits)};
    }
    if (size() == 0)
        return {};
    // An offset equal to the size (the end) is looked up as the last byte, so it lands on the last
    // line.
    const std::int64_t line = index_.lineOfOffset(std::min(offset, size() - 1));
    const LineIndex::LineSpan span = index_.lineAt(index_.lineStart(line).value_or(0));
    const std::string bytes = lineBytes(span);
    // An offset before the span's start counts as its first column.
    const auto into = static_cast<std::size_t>(std::max<FileSize>(offset - span.start, 0));
    return {line, textColumnOfByte(bytes, into, layout_)};
}

// Where the selection of a match that ends at matchEnd ends.
TextPos ViewerDocument::endOfPosition(FileSize matchEnd)
{
    if (!hexMode_)
        return positionOf(matchEnd);
    // matchEnd is one past the match, and find never passes an empty match, so matchEnd - 1 is the
    // match's last byte.
    TextPos last = positionOf(matchEnd - 1);
    last.column += 2; // both hex digits of the last byte
    return last;
}

std::optional<ViewerDocument::Match> ViewerDocument::find(std::string_view text, const FindOptions& options,
                                                          TextPos from)
{
    if (text.empty())
        return std::nullopt;
    // Refreshing first lets the search reach bytes added since the last look and keeps offsets
    // within the current size.
    refresh();
    TextSearch search(text, options.matchCase);
    std::optional<FileSize> hit;
    // Backward, a global search starts at the size and so covers every byte; otherwise only
    // matches that start before from are found.
    if (options.backward)
        hit = search.findBackward(pager_, options.global ? size() : offsetOf(from));
    else
        hit = search.findForward(pager_, options.global ? 0 : offsetOf(from));
    if (!hit)
        return std::nullopt;
    const FileSize end = *hit + static_cast<FileSize>(text.size());
    return Match{positionOf(*hit), endOfPosition(end)};
}
