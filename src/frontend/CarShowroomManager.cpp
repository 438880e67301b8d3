/*
 * Connects the scene to a ShowroomBrowser: the methods mostly forward to the browser, which is
 * given the manager's fields at construction. The manager itself adds a shared instance, through
 * which CarStatBars reads the current car, and the showroom set, which is switched on before
 * browsing opens. The stored selection is first asked for on the first frame.
 */
#include "frontend/CarShowroomManager.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void CarShowroomManager::Describe(platform::TypeBuilder<CarShowroomManager>& t) {
  t.Field("showroom", &CarShowroomManager::showroom)
      .Field("carModels", &CarShowroomManager::carModels)
      .Field("purchaseButtonText", &CarShowroomManager::purchaseButtonText)
      .Field("confirmationPanel", &CarShowroomManager::confirmationPanel)
      .Field("lockedText", &CarShowroomManager::lockedText)
      .Field("carSelectionPanel", &CarShowroomManager::carSelectionPanel)
      .Field("nameText", &CarShowroomManager::nameText)
      .Field("currentCar", &CarShowroomManager::currentCar)
      .Method("StartShowroom", &CarShowroomManager::StartShowroom)
      .Method("SetShowroomState", &CarShowroomManager::SetShowroomState)
      .Method("DisableAllVehicles", &CarShowroomManager::DisableAllVehicles)
      .Method("NextCar", &CarShowroomManager::NextCar)
      .Method("PreviousCar", &CarShowroomManager::PreviousCar)
      .Method("BuyClicked", &CarShowroomManager::BuyClicked)
      .Method("VehiclePurchaseSuccessful", &CarShowroomManager::VehiclePurchaseSuccessful);
}

namespace {

// What sets cars apart for the browser: the item type, the DataManager getter and setter of the
// stored index, and a message whose {0} is that index and {1} the number of cars.
constexpr ShowroomKind kCarShowroom{
    CurrentPurchaseItemType::Car, &DataManager::CurrentCarIndex, &DataManager::SetCurrentCarIndex,
    "The stored car {0} is not one of the showroom's {1} cars; showing car 0."};

}  // namespace

platform::Ref<CarShowroomManager> CarShowroomManager::instance;

// browser_ is declared last in the class, so the fields passed here are already constructed;
// moving it above them would break that.
CarShowroomManager::CarShowroomManager()
    : browser_(*this, kCarShowroom, carModels, currentCar, purchaseButtonText, confirmationPanel, lockedText,
               carSelectionPanel, nameText) {}

void CarShowroomManager::OnCreate() {
  if (!instance) instance = this;
}

void CarShowroomManager::OnFirstFrame() { browser_.ShowStoredSelection(); }

void CarShowroomManager::StartShowroom() {
  // Only the car showroom has a set of its own to switch on.
  SetShowroomState(true);
  browser_.Open();
}

void CarShowroomManager::SetShowroomState(bool state) { showroom->SetActive(state); }

void CarShowroomManager::DisableAllVehicles() { browser_.DisableAllModels(); }

void CarShowroomManager::NextCar() { browser_.Next(); }

void CarShowroomManager::PreviousCar() { browser_.Previous(); }

void CarShowroomManager::BuyClicked() { browser_.BuyClicked(); }

void CarShowroomManager::VehiclePurchaseSuccessful() { browser_.PurchaseSuccessful(); }

// This method and the two below are not registered in Describe, unlike the handlers above.
void CarShowroomManager::CheckIfSelected() { browser_.CheckIfSelected(); }

void CarShowroomManager::CheckIfOwned() { browser_.CheckIfOwned(); }

void CarShowroomManager::ChangeButtonsState() { browser_.ChangeButtonsState(); }

}  // namespace ragdash
