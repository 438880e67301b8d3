/*
 * Gives the driver showroom its scene-facing side, while the browsing, buying and selecting happen
 * in a shared ShowroomBrowser. The fields set up in the scene are handed to that browser at
 * construction, and the public methods forward to it. The first frame shows the stored selection,
 * and a confirmed purchase comes back through the static instance.
 */
#include "frontend/RagdollShowroomManager.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void RagdollShowroomManager::Describe(platform::TypeBuilder<RagdollShowroomManager>& t) {
  t.Field("ragdollModels", &RagdollShowroomManager::ragdollModels)
      .Field("purchaseButtonText", &RagdollShowroomManager::purchaseButtonText)
      .Field("confirmationPanel", &RagdollShowroomManager::confirmationPanel)
      .Field("lockedText", &RagdollShowroomManager::lockedText)
      .Field("ragdollSelectionPanel", &RagdollShowroomManager::ragdollSelectionPanel)
      .Field("nameText", &RagdollShowroomManager::nameText)
      .Field("currentRagdoll", &RagdollShowroomManager::currentRagdoll)
      .Method("StartShowroom", &RagdollShowroomManager::StartShowroom)
      .Method("DisableAllRagdolls", &RagdollShowroomManager::DisableAllRagdolls)
      .Method("NextCar", &RagdollShowroomManager::NextCar)
      .Method("PreviousCar", &RagdollShowroomManager::PreviousCar)
      .Method("BuyClicked", &RagdollShowroomManager::BuyClicked)
      .Method("RagdollPurchaseSuccessful", &RagdollShowroomManager::RagdollPurchaseSuccessful);
}

namespace {

// What sets this showroom apart for the shared browser: the purchase kind, the DataManager getter
// and setter for the stored position, and the message for a stored position outside the model
// list, with {0} the position and {1} the model count.
constexpr ShowroomKind kDriverShowroom{
    CurrentPurchaseItemType::Ragdoll, &DataManager::CurrentRagdollIndex, &DataManager::SetCurrentRagdollIndex,
    "The stored driver {0} is not one of the showroom's {1} drivers; showing driver 0."};

}  // namespace

platform::Ref<RagdollShowroomManager> RagdollShowroomManager::instance;

// browser_ is declared after the fields passed here, and members are constructed in declaration
// order; moving it above them would hand over fields that do not exist yet.
RagdollShowroomManager::RagdollShowroomManager()
    : browser_(*this, kDriverShowroom, ragdollModels, currentRagdoll, purchaseButtonText, confirmationPanel, lockedText,
               ragdollSelectionPanel, nameText) {}

void RagdollShowroomManager::OnCreate() {
  // The first showroom created stays the instance through which PurchaseConfirmationPanel reports
  // a purchase.
  if (!instance) instance = this;
}

void RagdollShowroomManager::OnFirstFrame() { browser_.ShowStoredSelection(); }

void RagdollShowroomManager::StartShowroom() { browser_.Open(); }

void RagdollShowroomManager::DisableAllRagdolls() { browser_.DisableAllModels(); }

void RagdollShowroomManager::NextCar() { browser_.Next(); }

void RagdollShowroomManager::PreviousCar() { browser_.Previous(); }

void RagdollShowroomManager::BuyClicked() { browser_.BuyClicked(); }

// Called by ConfirmClicked after the price has been deducted, so it must not charge again.
void RagdollShowroomManager::RagdollPurchaseSuccessful() { browser_.PurchaseSuccessful(); }

void RagdollShowroomManager::CheckIfSelected() { browser_.CheckIfSelected(); }

void RagdollShowroomManager::CheckIfOwned() { browser_.CheckIfOwned(); }

void RagdollShowroomManager::ChangeButtonsState() { browser_.ChangeButtonsState(); }

}  // namespace ragdash
