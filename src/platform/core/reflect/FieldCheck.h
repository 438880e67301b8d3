#pragma once

#include <cmath>
#include <string>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

// Checks for TypeBuilder::Field: each gives why a scene-authored number is refused, or nothing.
//   t.Field("laps", &RaceInfo::laps, FieldCheck::AtLeast(1, "a race of no laps never starts"));
struct FieldCheck {
  template <typename N>
  static auto AtLeast(N lowest, std::string why) {
    return [lowest, why](const N& value) -> std::string {
      if (value >= lowest) return {};
      return Format("{0} is below {1}: {2}", value, lowest, why);
    };
  }

  // Finite and strictly above lowest.
  template <typename N>
  static auto Above(N lowest, std::string why) {
    return [lowest, why](const N& value) -> std::string {
      if (std::isfinite(static_cast<double>(value)) && value > lowest) return {};
      return Format("{0} is not above {1}: {2}", value, lowest, why);
    };
  }

  // Finite and within [lowest, highest].
  template <typename N>
  static auto Between(N lowest, N highest, std::string why) {
    return [lowest, highest, why](const N& value) -> std::string {
      if (std::isfinite(static_cast<double>(value)) && value >= lowest && value <= highest) return {};
      return Format("{0} is not from {1} to {2} ({3})", value, lowest, highest, why);
    };
  }
};

}  // namespace ragdash::platform
