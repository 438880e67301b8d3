#pragma once

namespace ragdash {

// What the race reads of the career result panel when a career race completes: the player's
// 1-based finishing position, 0 until the panel has been shown.
class ICareerResultPanel {
 public:
  virtual ~ICareerResultPanel() = default;
  virtual int Position() const = 0;
};

}  // namespace ragdash
