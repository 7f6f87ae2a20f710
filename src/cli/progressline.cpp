#include "progressline.h"

#include "core/texthelpers.h"

#include <unistd.h>

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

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

void ProgressLine::update(std::int64_t files)
{
    if (!active_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < kRedrawEvery)
        return;
    last_ = now;
    // Back to the start of the line, the text, the rest of the line cleared.
    writeAll("\r" + text(files, now - start_) + "\x1b[K");
    drawn_ = true;
}

void ProgressLine::erase()
{
    if (drawn_)
        writeAll("\r\x1b[K");
    drawn_ = false;
}

std::string ProgressLine::text(std::int64_t files, std::chrono::steady_clock::duration elapsed) const
{
    std::string line;
    if (folderWord_)
        line += FormatThousands(folders_) + " " + folderWord_ + ", ";
    if (fileWord_)
        line += FormatThousands(files) + " " + fileWord_ + ", ";
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const std::string ss = std::to_string(seconds % 60);
    line += std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
    return line;
}
