/*
 * Asks the player to confirm a purchase and carries it out. SetConfirmationText has to run before
 * the player confirms, because it stores the price and kind that ConfirmClicked later charges and
 * dispatches on. After the payment, control goes to the matching showroom, which completes the
 * unlock.
 */
#include "frontend/PurchaseConfirmationPanel.h"

#include "data/DataManager.h"
#include "data/MoneyManager.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/RagdollShowroomManager.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/storage/WriteGroup.h"
#include "ui/UIManager.h"

namespace ragdash {

void PurchaseConfirmationPanel::Describe(platform::TypeBuilder<PurchaseConfirmationPanel>& t) {
  t.Field("confirmationText", &PurchaseConfirmationPanel::confirmationText)
      .Field("currentPurchaseItemType", &PurchaseConfirmationPanel::currentPurchaseItemType)
      .Field("price", &PurchaseConfirmationPanel::price)
      .Method("ShowPanel", &PurchaseConfirmationPanel::ShowPanel)
      .Method("ConfirmClicked", &PurchaseConfirmationPanel::ConfirmClicked);
}

void PurchaseConfirmationPanel::ShowPanel() { UIManager::instance->ShowUiElement("PurchaseConfirmationPanel"); }

void PurchaseConfirmationPanel::SetConfirmationText(int itemPrice, CurrentPurchaseItemType type) {
  // Kept as fields because the click arrives later without arguments; the price charged is
  // therefore the one quoted in the text.
  currentPurchaseItemType = type;
  price = itemPrice;
  switch (type) {
    case CurrentPurchaseItemType::Car:
      confirmationText->SetText(platform::Format("Purchase this vehicle\nfor {0}$?", itemPrice));
      break;
    case CurrentPurchaseItemType::Ragdoll:
      confirmationText->SetText(platform::Format("Purchase this ragdoll\nfor {0}$?", itemPrice));
      break;
  }
}

void PurchaseConfirmationPanel::ConfirmClicked() {
  MoneyManager& money = *MoneyManager::instance;
  // Exactly enough is enough: 500 against a price of 500 passes and leaves 0. A shortfall returns
  // before the write group opens, so nothing is charged or unlocked.
  if (money.Money() < price) {
    UIManager::instance->ShowUiElement("NotEnoughMoneyPanel");
    return;
  }
  // The payment and the unlock are saved together: a game killed between them loses neither.
  platform::WriteGroup purchase(DataManager::Of(GetEngine()).Store());
  // From here to the end of the method the write group is in scope, so the showroom call below
  // must stay inside it.
  money.AddMoney(-price);
  switch (currentPurchaseItemType) {
    case CurrentPurchaseItemType::Car:
      CarShowroomManager::instance->VehiclePurchaseSuccessful();
      break;
    case CurrentPurchaseItemType::Ragdoll:
      RagdollShowroomManager::instance->RagdollPurchaseSuccessful();
      break;
  }
}

}  // namespace ragdash
