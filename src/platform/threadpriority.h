#pragma once
// Work that may wait behind what the user is looking at, such as sorting the
// rest of a long list while its first rows are drawn.

// Lowers the calling thread's scheduling priority (and that of the threads
// it starts later), so that on a busy machine it runs after the window's
// thread rather than beside it. Does nothing where the system refuses.
void LowerThisThreadsPriority();
