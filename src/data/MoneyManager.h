#pragma once

#include "data/MoneyDisplayText.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"

namespace ragdash {

// The menu's place to ask for the balance and to spend; keeps the money label in step.
class MoneyManager : public platform::Behaviour {
 public:
  static platform::Ref<MoneyManager> instance;

  // The balance as last read; every Money() refreshes it.
  int money = 0;
  // Found on the first frame; may stay empty.
  platform::Ref<MoneyDisplayText> moneyDisplayText;

  // Reads the stored balance afresh.
  int Money();
  bool PurchasePossible(int price);
  // Negative to spend; not refused below zero (callers check PurchasePossible first).
  void AddMoney(int amount);
  void UpdateMoneyText();

  static void Describe(platform::TypeBuilder<MoneyManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace ragdash
