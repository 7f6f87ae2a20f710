#pragma once
// The file viewer control: shows one file read-only as text lines or as a
// hex dump, on a fixed-pitch grid, with a caret, selection by mouse and
// keyboard, copying, searching and going to a line. Files of any size open
// at once: lines are counted in the background, a chunk at a time between
// events, and the count reads as unknown until the end is reached. A file
// that grows or shrinks while shown is followed. statusChanged() is raised
// after every change of the caret, the top line, the file or its count.

#include "inspect/viewerdocument.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <optional>
#include <string>

class FileViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Bytes counted per step between events, and how often the file's size
    // is checked again.
    static constexpr std::size_t kIndexStepBytes = 8 << 20;
    static constexpr int kRefreshMs = 1000;
    // A selection spanning more of the file than this is not copied (its
    // text would not fit in the clipboard in any useful way).
    static constexpr FileSize kMaxCopyBytes = 32 << 20;

    explicit FileViewer(QWidget* parent = nullptr);

    // Opens a file; false when it cannot be read (an empty view then).
    bool openFile(const std::string& path);
    const std::string& fileName() const { return doc_.fileName(); }

    // The count of lines shown, or nothing while it is not known yet.
    std::optional<std::int64_t> lineCount() const { return doc_.lineCount(); }
    // The count of the file's own lines (a long one is shown as several).
    std::optional<std::int64_t> fileLineCount() const { return doc_.fileLineCount(); }
    // The caret and the top line by the file's own lines, for people to read.
    TextPos caretInFile() { return doc_.filePosition(caret_); }
    std::int64_t topFileLine() { return doc_.fileLineOf(top_); }
    // Counts the whole file now.
    void forceCount();
    std::int64_t topLine() const { return top_; }
    TextPos caret() const { return caret_; }
    FileSize fileSize() const { return doc_.size(); }

    bool hexMode() const { return doc_.hexMode(); }
    void setHexMode(bool on);
    bool tabExpansion() const { return doc_.tabExpansion(); }
    void setTabExpansion(bool on);
    int tabSize() const { return doc_.tabSize(); }
    void setTabSize(int size);

    bool hasSelection() const { return anchor_ != caret_; }
    TextPos selectionStart() const { return std::min(anchor_, caret_); }
    TextPos selectionEnd() const { return std::max(anchor_, caret_); }
    void selectAll();
    // The selection as shown, lines joined by "\n".
    QString selectedText();
    // Puts the selection on the clipboard; false when there is none or it
    // is too large.
    bool copyToClipboard();

    // Searches and selects the match; false when the text does not occur.
    bool search(const std::string& text, const FindOptions& options);
    // Puts the caret at a line and column (kept inside the file) and clears
    // the selection.
    void moveCaretTo(TextPos pos);
    // Puts the caret at the start of file line n (from 0; kept inside the
    // file) and clears the selection.
    void goToFileLine(std::int64_t n);
    // The text of line n as shown (the hex line in hex mode).
    QString lineText(std::int64_t n);

signals:
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void notifyStatus();
    void indexTick();
    void refreshTick();
    void restartIndexing();
    void updateMetrics();
    void updateScrollBars();
    int visibleRows() const;
    int visibleColumns() const;
    // The last line there is, counting to the end when asked to.
    std::int64_t lastLine(bool countAll);
    int lineWidth(std::int64_t line);
    TextPos clampPos(TextPos pos);
    // Moves the caret; the anchor follows unless the selection is extended.
    void setCaret(TextPos pos, bool extend, bool keepColumn = false);
    void ensureCaretVisible();
    TextPos hitTest(const QPoint& point);
    void drawLine(QPainter& painter, int row, std::int64_t line, const std::u32string& cells);

    ViewerDocument doc_;
    QTimer indexTimer_;
    QTimer refreshTimer_;
    std::int64_t top_ = 0;
    int left_ = 0;
    TextPos caret_;
    TextPos anchor_;
    int wantedColumn_ = 0; // kept while moving up and down
    int widestSeen_ = 0;
    qreal charWidth_ = 8;
    int lineHeight_ = 16;
    int ascent_ = 12;
    std::int64_t barScale_ = 1; // lines per scroll bar step, for files beyond its range
    bool updatingBars_ = false;
    std::optional<std::int64_t> reportedCount_; // the count the last status showed
};
