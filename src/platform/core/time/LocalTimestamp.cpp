/*
 * Reads the system clock and formats it in the local time zone, to the second.
 */
#include "platform/core/time/LocalTimestamp.h"

#include <array>
#include <ctime>

namespace ragdash::platform {

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Fifteen characters and the terminator fit.
  std::array<char, 32> buffer{};
  std::strftime(buffer.data(), buffer.size(), "%Y%m%d-%H%M%S", &local);
  return buffer.data();
}

}  // namespace ragdash::platform
