#pragma once

#include <cstdint>

namespace bench {

// Heap allocations through operator new made by the calling thread so far. The bench binary
// replaces the global operator new to count them; worker threads (picture loads) keep their own.
uint64_t ThreadAllocations();

}  // namespace bench
