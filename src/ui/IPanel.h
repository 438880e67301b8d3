#pragma once

namespace ragdash {

// A screen that can be brought up; most show their element through the UI manager by name.
class IPanel {
 public:
  virtual ~IPanel() = default;
  virtual void ShowPanel() = 0;
};

}  // namespace ragdash
