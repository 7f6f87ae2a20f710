#pragma once
// The order of many texts without regard to case (as lessWithoutCase), for
// lists of a million paths: equal texts keep the order given. The texts are
// sorted by index on sixteen folded bytes each, taken after the beginning all
// of them share (the scanned folder, say); only runs that agree on those are
// sorted again on the next sixteen, so comparisons never go back to the
// texts themselves.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The positions of texts in sorted order: result[0] is the first.
std::vector<std::uint32_t> OrderWithoutCase(std::span<const std::string_view> texts);
// The first count of the positions OrderWithoutCase gives (all of them when
// there are fewer), found without sorting the rest: for showing the start of
// a long list while the whole order is still being made.
std::vector<std::uint32_t> FirstWithoutCase(std::span<const std::string_view> texts, std::size_t count);
// For each text, how many distinct texts come before it: equal texts share
// a rank, and ranks compare as the texts do.
std::vector<std::uint32_t> RanksWithoutCase(std::span<const std::string_view> texts);
