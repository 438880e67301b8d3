#pragma once

#include "platform/core/reflect/FieldCheck.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// Prize of a race. Only the money is paid; the diamonds are carried with the race and nothing more.
struct Reward {
  int moneyReward = 0;
  int diamondsReward = 0;

  Reward() = default;
  Reward(int moneyReward, int diamondsReward) : moneyReward(moneyReward), diamondsReward(diamondsReward) {}

  // The money paid for a 1-based finishing position; none without a position.
  int MoneyForPosition(int position) const { return position > 0 ? moneyReward / position : 0; }

  static void Describe(platform::TypeBuilder<Reward>& t) {
    // A negative prize would take money from the player.
    t.Field("moneyReward", &Reward::moneyReward, platform::FieldCheck::AtLeast(0, "a prize cannot take money"))
        .Field("diamondsReward", &Reward::diamondsReward, platform::FieldCheck::AtLeast(0, "a prize cannot take anything"));
  }

  friend bool operator==(const Reward&, const Reward&) = default;
};

}  // namespace ragdash
