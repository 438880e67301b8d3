#include "data/Reward.h"
#include "platform/core/reflect/FieldCheck.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void Reward::Describe(platform::TypeBuilder<Reward>& t) {
  // A negative prize would take money from the player.
  t.Field("moneyReward", &Reward::moneyReward, platform::FieldCheck::AtLeast(0, "a prize cannot take money"))
      .Field("diamondsReward", &Reward::diamondsReward, platform::FieldCheck::AtLeast(0, "a prize cannot take anything"));
}

}  // namespace ragdash
