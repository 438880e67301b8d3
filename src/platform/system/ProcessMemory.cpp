#include "platform/system/ProcessMemory.h"

#include <fstream>

#include <unistd.h>

namespace ragdash::platform {

std::size_t ProcessMemory::ResidentBytes() {
  // /proc/self/statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0;
  std::size_t resident = 0;
  if (!(statm >> total >> resident)) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  return resident * static_cast<std::size_t>(page > 0 ? page : 4096);
}

}  // namespace ragdash::platform
