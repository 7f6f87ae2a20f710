/*
 * A read-only viewer that draws a ViewerDocument in a fixed-pitch font, one cell per column, with
 * a caret and a selection running from anchor_ to caret_. On open the first part of the file is
 * counted, a zero-interval timer counts the rest in steps, and a second timer refreshes the
 * document and repairs positions when it changed. Most caret moves go through setCaret(), which
 * clamps, scrolls into view and emits statusChanged(). The scroll bars are derived from top_,
 * left_ and widestSeen_, and updatingBars_ keeps the bars' own changes from scrolling the view.
 */
#include "fileviewer.h"

#include "waitcursor.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Small files are counted while they open, so their count shows at once.
constexpr std::size_t kFirstStepBytes = 1 << 20;
// The scroll bar's range is an int: beyond this many lines it moves in steps.
constexpr std::int64_t kMaxBarLines = std::int64_t{1} << 30;

// Both ends are clamped, so a range that is out of bounds or reversed gives a shorter or empty
// string instead of reading past the cells.
QString cellsText(const std::u32string& cells, std::size_t from, std::size_t to)
{
    to = std::min(to, cells.size());
    from = std::min(from, to);
    return QString::fromUcs4(cells.data() + from, static_cast<qsizetype>(to - from));
}

} // namespace

FileViewer::FileViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Asked for by name with typewriter and fixed-pitch hints, so a monospaced face is substituted
    // when the name is not installed.
    QFont f(QStringLiteral("Courier New"), 8);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setStyle(QFont::StyleNormal);
    // Named by the face fontconfig gives for it (Courier from the URW fonts),
    // upright, so that the font dialog opens on exactly the font in use.
    const QFontInfo face(f);
    f.setFamily(face.family());
    f.setStyleName(face.styleName());
    setFont(f);
    updateMetrics();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);

    // A zero interval runs one counting step on each pass of the event loop until counting ends.
    indexTimer_.setInterval(0);
    connect(&indexTimer_, &QTimer::timeout, this, &FileViewer::indexTick);
    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &FileViewer::refreshTick);
}

bool FileViewer::openFile(const std::string& path)
{
    const bool ok = doc_.open(path);
    doc_.indexStep(kFirstStepBytes);
    top_ = 0;
    left_ = 0;
    // Caret and anchor both go to the start, so nothing is selected.
    caret_ = anchor_ = {};
    wantedColumn_ = 0;
    widestSeen_ = 0;
    restartIndexing();
    // Each tick of this timer asks the document whether the file has changed.
    refreshTimer_.start();
    updateScrollBars();
    viewport()->update();
    notifyStatus();
    return ok;
}

void FileViewer::notifyStatus()
{
    // The count is remembered, so indexTick() emits only when counting has changed it.
    reportedCount_ = lineCount();
    emit statusChanged();
}

void FileViewer::restartIndexing()
{
    if (doc_.indexComplete())
        indexTimer_.stop();
    else
        indexTimer_.start();
}

void FileViewer::indexTick()
{
    // indexStep() returning true ends the ticks.
    if (doc_.indexStep(kIndexStepBytes))
        indexTimer_.stop();
    updateScrollBars();
    if (lineCount() != reportedCount_)
        notifyStatus();
}

void FileViewer::refreshTick()
{
    if (!doc_.refresh())
        return;
    // The file may have shrunk, so both ends of the selection are pulled back inside it. A top
    // line that no longer exists moves to the caret's line.
    caret_ = clampPos(caret_);
    anchor_ = clampPos(anchor_);
    if (!doc_.hasLine(top_))
        top_ = caret_.line;
    restartIndexing();
    updateScrollBars();
    viewport()->update();
    notifyStatus();
}

void FileViewer::forceCount()
{
    // Counts every remaining line now, under a wait cursor, instead of leaving it to the timer.
    const WaitCursor wait;
    doc_.finishIndex();
    indexTimer_.stop();
    updateScrollBars();
    notifyStatus();
}

void FileViewer::setHexMode(bool on)
{
    if (on == doc_.hexMode())
        return;
    // The caret stays on the same byte of the file.
    const FileSize at = doc_.offsetOf(caret_);
    doc_.setHexMode(on);
    const std::int64_t row = caret_.line - top_; // the caret keeps its row on the screen
    caret_ = anchor_ = doc_.positionOf(at);
    wantedColumn_ = caret_.column;
    top_ = std::max<std::int64_t>(caret_.line - std::max<std::int64_t>(row, 0), 0);
    left_ = 0;
    widestSeen_ = 0;
    updateScrollBars();
    ensureCaretVisible();
    viewport()->update();
    notifyStatus();
}

void FileViewer::setTabExpansion(bool on)
{
    // The caret is carried across by byte offset, because expansion changes the column each byte
    // falls in; the selection is dropped.
    const FileSize at = doc_.offsetOf(caret_);
    doc_.setTabExpansion(on);
    widestSeen_ = 0;
    setCaret(doc_.positionOf(at), false);
}

void FileViewer::setTabSize(int size)
{
    const FileSize at = doc_.offsetOf(caret_);
    doc_.setTabSize(size);
    widestSeen_ = 0;
    setCaret(doc_.positionOf(at), false);
}

void FileViewer::selectAll()
{
    // The whole file is counted first, so the caret lands on the true last line, after its last
    // cell.
    const std::int64_t last = lastLine(true);
    anchor_ = {};
    caret_ = {last, lineWidth(last)};
    wantedColumn_ = caret_.column;
    ensureCaretVisible();
    viewport()->update();
    notifyStatus();
}

QString FileViewer::selectedText()
{
    const TextPos s = selectionStart();
    const TextPos e = selectionEnd();
    QString out;
    for (std::int64_t line = s.line; line <= e.line; ++line) {
        const std::u32string cells = doc_.lineCells(line);
        // The first and last lines are cut at the selection's columns, lines between are taken
        // whole, and lines are joined by newlines.
        const auto from = line == s.line ? static_cast<std::size_t>(s.column) : 0;
        const std::size_t to = line == e.line ? static_cast<std::size_t>(e.column) : cells.size();
        out += cellsText(cells, from, to);
        if (line != e.line)
            out += QLatin1Char('\n');
    }
    return out;
}

bool FileViewer::copyToClipboard()
{
    if (!hasSelection())
        return false;
    // A hex line shows 16 bytes in about 70 characters.
    const FileSize limit = doc_.hexMode() ? kMaxCopyBytes / 5 : kMaxCopyBytes;
    // The limit is measured in file bytes between the two ends. A selection over it is not copied
    // at all, and false is returned.
    if (doc_.offsetOf(selectionEnd()) - doc_.offsetOf(selectionStart()) > limit)
        return false;
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

bool FileViewer::search(const std::string& text, const FindOptions& options)
{
    std::optional<ViewerDocument::Match> match;
    {
        const WaitCursor wait;
        // A backward search starts at the selection's start and a forward search at its end, so
        // repeating a search moves past the current match.
        match = doc_.find(text, options, options.backward ? selectionStart() : selectionEnd());
    }
    updateScrollBars();
    if (!match)
        return false;
    // The match becomes the selection, with the caret at its end.
    anchor_ = match->start;
    caret_ = match->end;
    wantedColumn_ = caret_.column;
    ensureCaretVisible();
    viewport()->update();
    notifyStatus();
    return true;
}

void FileViewer::moveCaretTo(TextPos pos)
{
    setCaret(pos, false);
}

void FileViewer::goToFileLine(std::int64_t n)
{
    // Negative numbers count as 0, and a line number past the end of the file puts the caret on
    // the last line.
    const auto line = doc_.lineOfFileLine(std::max<std::int64_t>(n, 0));
    setCaret({line.value_or(lastLine(true)), 0}, false);
}

QString FileViewer::lineText(std::int64_t n)
{
    const std::u32string cells = doc_.lineCells(n);
    return cellsText(cells, 0, cells.size());
}

std::int64_t FileViewer::lastLine(bool countAll)
{
    // Counting on demand finishes the work, so the background timer is stopped.
    if (countAll && !doc_.indexComplete()) {
        doc_.finishIndex();
        indexTimer_.stop();
        updateScrollBars();
    }
    // With countAll false, only the lines known so far are counted. An empty count gives 0, so the
    // index returned is never negative.
    const auto count = countAll ? doc_.lineCount().value_or(0) : doc_.knownLineCount();
    return std::max<std::int64_t>(count - 1, 0);
}

int FileViewer::lineWidth(std::int64_t line)
{
    return static_cast<int>(doc_.lineCells(line).size());
}

TextPos FileViewer::clampPos(TextPos pos)
{
    pos.line = std::max<std::int64_t>(pos.line, 0);
    if (!doc_.hasLine(pos.line))
        pos.line = lastLine(true); // looking for the line has counted to the end
    // The column may equal the width, which is the position after the line's last cell.
    pos.column = std::clamp(pos.column, 0, lineWidth(pos.line));
    return pos;
}

void FileViewer::setCaret(TextPos pos, bool extend, bool keepColumn)
{
    caret_ = clampPos(pos);
    if (!extend)
        anchor_ = caret_;
    // keepColumn lets up and down moves keep aiming at wantedColumn_ across shorter lines.
    if (!keepColumn)
        wantedColumn_ = caret_.column;
    ensureCaretVisible();
    viewport()->update();
    notifyStatus();
}

void FileViewer::ensureCaretVisible()
{
    const int rows = visibleRows();
    // Scrolls by the least amount, so the caret becomes the top or bottom row, or the first or
    // last column.
    if (caret_.line < top_)
        top_ = caret_.line;
    else if (caret_.line >= top_ + rows)
        top_ = caret_.line - rows + 1;
    const int cols = visibleColumns();
    if (caret_.column < left_)
        left_ = caret_.column;
    else if (caret_.column >= left_ + cols)
        left_ = caret_.column - cols + 1;
    // Widens the horizontal range so the caret's column can be reached.
    widestSeen_ = std::max(widestSeen_, caret_.column + 1);
    updateScrollBars();
}

int FileViewer::visibleRows() const
{
    return std::max(1, viewport()->height() / lineHeight_);
}

int FileViewer::visibleColumns() const
{
    return std::max(1, static_cast<int>(viewport()->width() / charWidth_));
}

void FileViewer::updateMetrics()
{
    // Glyphs of a run are placed at fractional advances: columns must use
    // the same, or text and caret drift apart along a line.
    charWidth_ = std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M')));
    const QFontMetrics fm(font());
    lineHeight_ = std::max(1, fm.height());
    ascent_ = fm.ascent();
}

void FileViewer::updateScrollBars()
{
    const std::int64_t maxTop = std::max<std::int64_t>(doc_.knownLineCount() - visibleRows(), 0);
    // Example: with 3,000,000,000 lines before the last page, barScale_ is 3,000,000,000 / 2^30 +
    // 1 = 3, so each bar unit is three lines.
    barScale_ = maxTop / kMaxBarLines + 1;
    updatingBars_ = true;
    // Taking the larger with top_ keeps a top beyond the lines counted so far inside the bar's
    // range.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max(maxTop, top_) / barScale_));
    verticalScrollBar()->setPageStep(visibleRows());
    verticalScrollBar()->setValue(static_cast<int>(top_ / barScale_));
    // Example: widestSeen_ 121 with 80 visible columns gives a range of 0 to 42.
    horizontalScrollBar()->setRange(0, std::max(0, std::max(widestSeen_, left_) - visibleColumns() + 1));
    horizontalScrollBar()->setPageStep(visibleColumns());
    horizontalScrollBar()->setValue(left_);
    updatingBars_ = false;
}

void FileViewer::scrollContentsBy(int, int)
{
    // Value changes made by updateScrollBars() itself are ignored; only user scrolling moves the
    // view here.
    if (updatingBars_)
        return;
    // Multiplying back by barScale_ means a scaled bar reaches only every barScale_-th line.
    top_ = std::int64_t{verticalScrollBar()->value()} * barScale_;
    left_ = horizontalScrollBar()->value();
    viewport()->update();
    notifyStatus();
}

void FileViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void FileViewer::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        updateScrollBars();
        viewport()->update();
    }
}

void FileViewer::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FileViewer::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void FileViewer::drawLine(QPainter& painter, int row, std::int64_t line, const std::u32string& cells)
{
    const int y = row * lineHeight_;
    int selFrom = 0;
    int selTo = 0;
    if (hasSelection() && line >= selectionStart().line && line <= selectionEnd().line) {
        selFrom = line == selectionStart().line ? selectionStart().column : 0;
        // A selection going on to the next line covers the line's end too.
        selTo = line == selectionEnd().line ? selectionEnd().column : static_cast<int>(cells.size()) + 1;
        // Both ends are clipped at left_, so a selection that starts left of the view fills from x
        // 0.
        const qreal x0 = (std::max(selFrom, left_) - left_) * charWidth_;
        const qreal x1 = (std::max(selTo, left_) - left_) * charWidth_;
        if (x1 > x0)
            painter.fillRect(QRectF(x0, y, x1 - x0, lineHeight_), palette().highlight());
    }
    // One column more than fits is drawn, so a partly visible last cell still shows.
    const int last = std::min(static_cast<int>(cells.size()), left_ + visibleColumns() + 1);
    const QColor normal = palette().color(QPalette::Text);
    const QColor selected = palette().color(QPalette::HighlightedText);
    // Runs of ASCII are drawn at once; any other character in its own cell,
    // so that glyphs from fallback fonts cannot shift the columns.
    for (int col = left_; col < last;) {
        const bool inSel = col >= selFrom && col < selTo;
        int end = col + 1;
        // A run ends at the first non-ASCII cell or at a selection edge, so each run is drawn in
        // one colour.
        if (cells[static_cast<std::size_t>(col)] < 0x80)
            while (end < last && cells[static_cast<std::size_t>(end)] < 0x80 &&
                   (end >= selFrom && end < selTo) == inSel)
                ++end;
        painter.setPen(inSel ? selected : normal);
        painter.drawText(QPointF((col - left_) * charWidth_, y + ascent_),
                         cellsText(cells, static_cast<std::size_t>(col), static_cast<std::size_t>(end)));
        col = end;
    }
}

void FileViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    painter.setFont(font());
    painter.setLayoutDirection(Qt::LeftToRight);
    // One row more than fits is drawn, for a partly visible bottom row.
    const int rows = visibleRows() + 1;
    const int widestBefore = widestSeen_;
    for (int row = 0; row < rows && doc_.hasLine(top_ + row); ++row) {
        const std::u32string cells = doc_.lineCells(top_ + row);
        // The extra 1 leaves room for the caret after the last cell.
        widestSeen_ = std::max(widestSeen_, static_cast<int>(cells.size()) + 1);
        drawLine(painter, row, top_ + row, cells);
    }
    if (hasFocus() && caret_.line >= top_ && caret_.line < top_ + rows) {
        const qreal x = (caret_.column - left_) * charWidth_;
        const auto y = static_cast<int>(caret_.line - top_) * lineHeight_;
        painter.fillRect(QRectF(x, y, 2, lineHeight_), palette().text());
    }
    // Queued, so the scroll bars change after this paint has finished.
    if (widestSeen_ != widestBefore)
        QMetaObject::invokeMethod(this, &FileViewer::updateScrollBars, Qt::QueuedConnection);
}

TextPos FileViewer::hitTest(const QPoint& point)
{
    // A point above the viewport gives the line above top_, which clampPos later raises to 0 at
    // most. Columns round to the nearest cell edge: with charWidth_ 7 and x 10, (10 + 3.5) / 7
    // gives column 1.
    const std::int64_t line = top_ + std::max(point.y(), 0) / lineHeight_ - (point.y() < 0 ? 1 : 0);
    const int column = left_ + static_cast<int>((std::max(point.x(), 0) + charWidth_ / 2) / charWidth_);
    return {line, column};
}

void FileViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Shift keeps the existing anchor and extends the selection to the click.
    setCaret(hitTest(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void FileViewer::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button keeps the anchor and moves only the caret.
    if (event->buttons() & Qt::LeftButton)
        setCaret(hitTest(event->position().toPoint()), true);
}

void FileViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int rows = visibleRows();
    TextPos p = caret_;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Page keys move by the visible row count; a line past either end is clamped by setCaret.
        const std::int64_t step = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) ? 1 : rows;
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        p.line += up ? -step : step;
        // Vertical moves aim at wantedColumn_ and keep it, so crossing a short line does not lose
        // the column.
        p.column = wantedColumn_;
        setCaret(p, extend, true);
        return;
    }
    case Qt::Key_Left:
        if (p.column > 0)
            --p.column;
        else if (p.line > 0)
            p = {p.line - 1, lineWidth(p.line - 1)};
        break;
    case Qt::Key_Right:
        if (p.column < lineWidth(p.line))
            ++p.column;
        else if (doc_.hasLine(p.line + 1))
            p = {p.line + 1, 0};
        break;
    case Qt::Key_Home:
        p = ctrl ? TextPos{} : TextPos{p.line, 0};
        break;
    case Qt::Key_End:
        if (ctrl)
            p.line = lastLine(true);
        p.column = lineWidth(p.line);
        break;
    default:
        // Other keys are left to the base class and do not move the caret.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCaret(p, extend);
}
