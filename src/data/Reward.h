#pragma once

namespace ragdash::platform {
template <typename T>
class TypeBuilder;
}  // namespace ragdash::platform

namespace ragdash {

// Prize of a race. Only the money is paid; the diamonds are carried with the race and nothing more.
struct Reward {
  int moneyReward = 0;
  int diamondsReward = 0;

  Reward() = default;
  Reward(int moneyReward, int diamondsReward) : moneyReward(moneyReward), diamondsReward(diamondsReward) {}

  // The money paid for a 1-based finishing position; none without a position.
  int MoneyForPosition(int position) const { return position > 0 ? moneyReward / position : 0; }

  static void Describe(platform::TypeBuilder<Reward>& t);

  friend bool operator==(const Reward&, const Reward&) = default;
};

}  // namespace ragdash
