#pragma once

#include <cstdint>

namespace bench {

// Heap allocations through operator new made by the calling thread so far. The bench binary
// replaces the global operator new to count them; worker threads (picture loads) keep their own.
uint64_t ThreadAllocations();

// For finding what allocates: while on, the call stacks of this thread's first allocations are kept;
// printing them to stderr (addresses for addr2line) empties the list.
void RecordAllocationStacks(bool on);
void PrintAllocationStacks(const char* title);

}  // namespace bench
