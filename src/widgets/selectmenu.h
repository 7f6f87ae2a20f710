#pragma once
// The popup menu of the pick lists: "Select All" and "Deselect All" on a
// right click, with the hint that tells of it. The two actions are children
// of the list, named SelectAll1 and DeselectAll1, so tests can trigger them.

#include <functional>

class QWidget;

// selectAll(true) for "Select All", selectAll(false) for "Deselect All".
void AddSelectMenu(QWidget* list, const std::function<void(bool)>& selectAll);
