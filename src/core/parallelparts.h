#pragma once
// Work over a long range split into parts, one thread for each, for the
// sorts of a million rows: the machine's processors share the parts, and a
// short range stays on the caller's thread.

#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

// The threads a job may use: the processors there are (at most eight).
inline std::size_t ProcessorCount()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// f(begin, end) over [0, count), in parts of at least minPerPart, the first
// on the caller's thread; returns when every part is done.
template <typename F> void ForParts(std::size_t count, std::size_t minPerPart, const F& f)
{
    const std::size_t parts =
        std::clamp<std::size_t>(count / std::max<std::size_t>(minPerPart, 1), 1, ProcessorCount());
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < parts; ++k)
        others.push_back(std::async(std::launch::async, f, count * k / parts, count * (k + 1) / parts));
    f(std::size_t{0}, count / parts);
    for (auto& other : others)
        other.get();
}
