#pragma once

#include <cstdint>

namespace ragdash::test {

// Calls to operator new in this test executable so far: linking this replaces operator new with a
// counting one, so that a test can pin that a stretch of work allocates nothing. Under
// AddressSanitizer its own operator new stays and nothing is counted.
bool AllocationsCounted();
std::uint64_t AllocationCount();
// Called at each counted operator new, from inside it, so it must not allocate; null for none.
void SetAllocationObserver(void (*observer)());

// Operator new calls made while `work` runs.
template <typename F>
std::uint64_t AllocationsDuring(F&& work) {
  const std::uint64_t before = AllocationCount();
  work();
  return AllocationCount() - before;
}

}  // namespace ragdash::test
