#pragma once
// The one program-wide switch that tells the duplicate window which of its two
// tools it is: true for duplicate files, false for file hogs. The launcher sets
// it just before it opens that window; it starts false and keeps its last value.

extern bool DuplicateMode;
