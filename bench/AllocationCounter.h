// Counts the heap allocations the benchmark program makes: the program's global operator new is
// replaced by a counting one, so a benchmark can report how many a measured step made.
#pragma once

#include <cstdint>

namespace groovlin::bench {

struct AllocationTally {
    uint64_t count = 0;
    uint64_t bytes = 0;
};

// Allocations so far, on every thread of the program.
AllocationTally Allocations();

} // namespace groovlin::bench
