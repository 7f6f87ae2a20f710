#pragma once
// The hourglass for the length of a scope: shown on construction, the
// previous cursor back on destruction, also when the work throws.

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
