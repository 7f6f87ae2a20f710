/*
 * Gathers a scan's misses: add keeps a miss's path and errno only while fewer than kNamed are
 * named, but counts every one. addIn and add merge another collection, its named misses through
 * add and its unnamed ones straight into the count. statusText and withMisses turn the first miss
 * and the total into a status line.
 */
#include "readmisses.h"

#include "texthelpers.h"

#include <cstring>

void ReadMisses::add(std::string path, int error)
{
    if (named_.size() < kNamed)
        named_.push_back({std::move(path), error});
    ++count_;
}

void ReadMisses::addIn(std::string_view folder, const ReadMisses& inFolder)
{
    for (const Miss& m : inFolder.named_)
        add(m.path.empty() ? std::string(folder) : JoinPath(folder, m.path), m.error);
    // Named misses were counted by add above; only the rest are added here.
    count_ += inFolder.unnamed();
}

void ReadMisses::add(const ReadMisses& other)
{
    for (const Miss& m : other.named_)
        add(m.path, m.error);
    count_ += other.unnamed();
}

void ReadMisses::clear()
{
    named_.clear();
    count_ = 0;
}

std::string ReadMisses::reason(int error)
{
    return std::strerror(error);
}

std::string ReadMisses::statusText() const
{
    if (named_.empty())
        return {};
    const Miss& first = named_.front();
    const std::string what = first.path + ": " + reason(first.error);
    if (count_ == 1)
        return "Could not read " + what;
    return "Could not read " + FormatThousands(static_cast<std::int64_t>(count_)) + " files or folders, the first " +
           what;
}

std::string withMisses(const std::string& status, const ReadMisses& misses)
{
    if (misses.empty())
        return status;
    return status.empty() ? misses.statusText() : status + " - " + misses.statusText();
}
