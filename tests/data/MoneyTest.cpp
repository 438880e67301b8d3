/*
 * Checks that adding money to the stored balance stops at the limits of a 32-bit integer instead
 * of wrapping around. Each table row gets its own in-memory store, and the result is read both
 * through DataManager and from the raw key.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "data/DataManager.h"
#include "platform/storage/MemoryPreferencesStore.h"

namespace ragdash {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Money, AddMoneyAddsToTheStoredBalanceAndHoldsAtThe32BitLimits) {
  struct Case {
    const char* name;
    // When true, no balance is saved first and the balance column is ignored, so the addition
    // starts from a missing key.
    bool fresh;
    int balance;
    int amount;
    int expected;
  };
  // Starting 5 below the maximum, adding 10 would overshoot by 5 and is held at the maximum. The
  // two extremes together give -1, which fits, so a check that looked only at the size of the
  // operands would be wrong.
  const Case cases[] = {
      {"prize on a fresh store", true, 0, 50, 50},
      {"spending", false, 1000, -300, 700},
      {"spending below zero is not refused here", false, 100, -300, -200},
      {"zero", false, 42, 0, 42},
      {"up to the limit exactly", false, kMax - 10, 10, kMax},
      {"past the top holds at the top", false, kMax - 5, 10, kMax},
      {"a large prize on a large balance", false, 2000000000, 2000000000, kMax},
      {"past the bottom holds at the bottom", false, kMin + 5, -10, kMin},
      {"opposite extremes do not saturate", false, kMax, kMin, -1},
      {"spending from the top", false, kMax, -1, kMax - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<platform::MemoryPreferencesStore>();
    DataManager data(*store);
    if (!c.fresh) data.SaveMoneyData(c.balance);
    data.AddMoney(c.amount);
    EXPECT_EQ(data.Money(), c.expected);
    EXPECT_EQ(store->GetInt("MONEY", -1), c.expected);
  }
}

}  // namespace
}  // namespace ragdash
