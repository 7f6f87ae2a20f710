#pragma once
// The program's name, version and desktop entry as the system sees them.
// There is no display name: Qt appends it to every window's title
// ("Error — Kelvane '95"), while each window's and box's caption is exactly
// its own.

void SetApplicationIdentity();
