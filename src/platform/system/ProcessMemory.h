#pragma once

#include <cstddef>

namespace ragdash::platform {

// The memory this process holds, as the system counts it.
class ProcessMemory {
 public:
  // Resident set size now, in bytes; 0 where the system does not say.
  static std::size_t ResidentBytes();
};

}  // namespace ragdash::platform
