/*
 * Records each job's printed lines and images instead of printing: begin opens a job, writes fail
 * while none is open, and end counts a job once.
 */
#include "recordingprinter.h"

bool RecordingPrinter::begin(const QFont& font)
{
    if (failBegin_)
        return false;
    font_ = font;
    ++jobsBegun_;
    linesInJob_ = 0;
    open_ = true;
    return true;
}

bool RecordingPrinter::writeLine(std::string_view line)
{
    if (!open_)
        return false;
    ++linesInJob_;
    if (failAtLine_ > 0 && linesInJob_ >= failAtLine_)
        return false;
    lines_.emplace_back(line);
    return true;
}

bool RecordingPrinter::printImage(const QImage& image)
{
    if (!open_)
        return false;
    images_.push_back(image);
    return true;
}

bool RecordingPrinter::end()
{
    if (open_)
        ++jobsEnded_;
    open_ = false;
    return true;
}
