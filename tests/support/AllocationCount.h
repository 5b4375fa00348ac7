// Counts the program's allocations: linked into a test or a benchmark, it
// replaces operator new, so that they can show a stretch of code makes none.
#pragma once

#include <cstdint>

// The calls of operator new since the program started.
int64_t AllocationCount();
