/*
 * Draws one line on standard error and overwrites it in place. The constructor decides once,
 * through isatty, whether anything is drawn at all. due lets the first drawing through at once and
 * later ones only 100 ms after the last. draw returns to the start of the line and clears whatever
 * an earlier, longer text left behind. folderStarted counts distinct folders by comparing each one
 * with the last folder named. Output goes straight to the descriptor through write rather than
 * through stdio.
 */
#include "progressline.h"

#include "core/texthelpers.h"

#include <unistd.h>

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Loops because write may take fewer bytes than asked; on an error or a zero-byte write the rest
// is dropped silently.
void writeAll(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

ProgressLine::ProgressLine(const char* folderWord, const char* fileWord)
    : active_(::isatty(STDERR_FILENO) == 1), folderWord_(folderWord), fileWord_(fileWord),
      start_(std::chrono::steady_clock::now()), last_(start_)
{}

bool ProgressLine::due()
{
    if (!active_)
        return false;
    const auto now = std::chrono::steady_clock::now();
    // last_ moves only when a drawing is allowed, so the 100 ms are counted from the last drawing.
    if (drawn_ && now - last_ < kRedrawEvery)
        return false;
    last_ = now;
    return true;
}

// Back to the start of the line, the text, the rest of the line cleared.
void ProgressLine::draw(const std::string& text)
{
    writeAll("\r" + text + "\x1b[K");
    drawn_ = true;
}

void ProgressLine::folderStarted(const std::string& folder)
{
    // Example: after "/a/bc", the folder "/a/b" is a prefix, but the byte at its end is 'c', not
    // '/', so it counts as a new folder. After "/a/b/c", the folder "/a/b" is a parent and does
    // not count.
    const bool sameOrParent =
        lastFolder_.starts_with(folder) &&
        (lastFolder_.size() == folder.size() || folder.ends_with('/') || lastFolder_[folder.size()] == '/');
    if (!sameOrParent)
        ++folders_;
    lastFolder_ = folder;
}

void ProgressLine::update(std::int64_t files)
{
    if (!due())
        return;
    std::string line;
    if (folderWord_)
        line += FormatThousands(folders_) + " " + folderWord_ + ", ";
    if (fileWord_)
        line += FormatThousands(files) + " " + fileWord_ + ", ";
    draw(line + elapsedText());
}

void ProgressLine::update(const std::string& text)
{
    if (due())
        draw(text + ", " + elapsedText());
}

void ProgressLine::erase()
{
    if (drawn_)
        writeAll("\r\x1b[K");
    drawn_ = false;
}

// Minutes and seconds since the line was made: "0:07", "12:34".
std::string ProgressLine::elapsedText() const
{
    // 754 seconds gives "12:34" and 7 gives "0:07"; minutes keep growing past 59.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count();
    const std::string ss = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}
