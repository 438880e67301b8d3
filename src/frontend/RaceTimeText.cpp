#include "frontend/RaceTimeText.h"

#include <cmath>
#include <limits>

#include "platform/core/log/TextFormat.h"

namespace ragdash {

std::string RaceTimeText(float raceTime) {
  // A time that is not a number or beyond the integer range would make the cut undefined.
  long long t = 0;
  if (std::isfinite(raceTime)) {
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    t = static_cast<long long>(std::trunc(std::fmax(-limit, std::fmin(limit, static_cast<double>(raceTime)))));
  }
  // "{1:00}": at least two digits.
  return "Time " + platform::Format("{0}:{1:02}", t / 60, t % 60);
}

}  // namespace ragdash
