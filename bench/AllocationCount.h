#pragma once

#include <cstdint>

namespace ragdash::bench {

// Calls to operator new in this process so far (the benchmarks replace it with a counting one), so
// that a benchmark can tell how many allocations a stretch of frames made.
std::uint64_t AllocationCount();

}  // namespace ragdash::bench
