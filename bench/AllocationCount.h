#pragma once

#include <cstdint>

namespace ragdash::bench {

// Calls to operator new in this process so far (the test support library replaces it with a counting one), so
// that a benchmark can tell how many allocations a stretch of frames made.
std::uint64_t AllocationCount();

// With RAGDASH_ALLOC_SITES=N in the environment, the operator new calls made while recording is on
// (RecordAllocationSites) keep their call stacks, and ReportAllocationSites prints the N stacks that
// allocated most, each with its calls per frame over `frames` frames, to stderr, then forgets them.
// Without it these do nothing, so the counting stays as cheap as it is.
void RecordAllocationSites(bool on);
void ReportAllocationSites(const char* title, double frames);

}  // namespace ragdash::bench
