#pragma once
// The sort directions of the browser's file grid and the sorts themselves.
// Each key keeps its direction for the whole run of the program, across
// every browser window opened in it. A sort the user picks first turns its
// key's direction round and then sorts, so the first pick of "Name" sorts
// Z to A and the first pick of "Modified &Date" oldest first; the re-sort
// that follows a refresh keeps the direction as it is.

#include <array>

class GridModel;

// In the order of the browser's "Sort" menu.
enum class BrowseSortKey { Name, Modified, Access, Size, Type };

class BrowseSortDirections {
public:
    // As a run starts: name ascending, the two dates and size descending,
    // type ascending.
    BrowseSortDirections() = default;

    // The directions every browser window of this run shares.
    static BrowseSortDirections& program();

    bool descending(BrowseSortKey key) const { return descending_[static_cast<std::size_t>(key)]; }

    // Sorts the data rows (1 to the last) by key; userChoice flips the key's
    // direction first. A grid without data rows is left alone, direction
    // and all.
    void sort(GridModel& grid, BrowseSortKey key, bool userChoice);

private:
    std::array<bool, 5> descending_{false, true, true, true, false};
};
