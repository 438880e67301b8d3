/*
 * Passes balance reads and changes to DataManager and shows the result on the menu's label. Each
 * Money() goes back to the store, so `money` is only the last value read, and a change made
 * elsewhere reaches the label at the next UpdateMoneyText.
 */
#include "data/MoneyManager.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"

namespace ragdash {

void MoneyManager::Describe(platform::TypeBuilder<MoneyManager>& t) {
  t.Method("AddMoney", &MoneyManager::AddMoney).Method("UpdateMoneyText", &MoneyManager::UpdateMoneyText);
}

platform::Ref<MoneyManager> MoneyManager::instance;

void MoneyManager::OnCreate() {
  if (!instance) instance = this;
}

void MoneyManager::OnFirstFrame() {
  money = DataManager::Of(GetEngine()).Money();
  auto labels = GetEngine().FindBehaviours<MoneyDisplayText>();
  // With several labels the first found is used; with none, UpdateMoneyText does nothing.
  moneyDisplayText = labels.empty() ? nullptr : labels.front();
  UpdateMoneyText();
}

int MoneyManager::Money() {
  money = DataManager::Of(GetEngine()).Money();
  return money;
}

bool MoneyManager::PurchasePossible(int price) { return Money() >= price; }

void MoneyManager::AddMoney(int amount) {
  DataManager::Of(GetEngine()).AddMoney(amount);
  UpdateMoneyText();
}

void MoneyManager::UpdateMoneyText() {
  if (MoneyDisplayText* label = moneyDisplayText.Get()) label->SetMoneyText(Money());
}

}  // namespace ragdash
