#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The big place badge of the race screen: the player's place in the live standings, "1st",
// "2nd", "3rd", "4th"..., ranked as the standings list ranks (by value, ties to the later
// registered car); empty until the player's car is in the standings.
class PositionBadge : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> badgeText;

  // 1-based; 0 while the player is not in the standings.
  int Place() const { return place_; }
  // "1st", "2nd", "11th", "23rd" into the buffer; "" for 0.
  static void PlaceText(int place, char (&buffer)[16]);

  static void Describe(platform::TypeBuilder<PositionBadge>& t) { t.Field("badgeText", &PositionBadge::badgeText); }

 protected:
  void OnFrame() override;

 private:
  int place_ = -1;
  std::vector<std::size_t> order_;
};

}  // namespace ragdash
