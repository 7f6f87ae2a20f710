#pragma once
// Trayline32 from start to end: the application title, a notification area
// waited for, the main form and its icon, the first-run messages, then the
// message loop until "E&xit".

#include "traymenu/trayseams.h"

#include <chrono>

// Waits up to `wait` for a notification area, letting events run meanwhile
// (desktops often start their panel after the programs of the session).
bool WaitForTray(const TrayIconHost& host, std::chrono::milliseconds wait);

// Returns the exit status: 0 after "E&xit", 1 when no notification area came.
int RunTrayline(TraySeams seams);

// What the program says when no notification area came.
extern const char* const kNoTrayMessage;
