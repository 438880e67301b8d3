#include "frontend/CarShowroomManager.h"

#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

namespace ragdash {

platform::Ref<CarShowroomManager> CarShowroomManager::instance;

void CarShowroomManager::OnCreate() {
  if (!instance) instance = this;
}

void CarShowroomManager::OnFirstFrame() {
  currentCar = StoredSelection();
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

int CarShowroomManager::StoredSelection() const {
  const int stored = DataManager::Instance().CurrentCarIndex();
  if (stored >= 0 && stored < static_cast<int>(carModels.size())) return stored;
  platform::Log::ErrorFormat("The stored car {0} is not one of the showroom's {1} cars; showing car 0.", stored,
                             carModels.size());
  return 0;
}

ShowroomCarStats* CarShowroomManager::DisplayedStats() const {
  if (currentCar < 0 || currentCar >= static_cast<int>(carModels.size())) return nullptr;
  return carModels[currentCar]->GetBehaviour<ShowroomCarStats>();
}

void CarShowroomManager::SetModelActive(int index, bool active) {
  if (index >= 0 && index < static_cast<int>(carModels.size())) carModels[index]->SetActive(active);
}

void CarShowroomManager::StartShowroom() {
  SetShowroomState(true);
  currentCar = StoredSelection();
  SetModelActive(currentCar, true);
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

void CarShowroomManager::SetShowroomState(bool state) { showroom->SetActive(state); }

void CarShowroomManager::DisableAllVehicles() {
  for (const auto& model : carModels)
    if (model) model->SetActive(false);
}

void CarShowroomManager::NextCar() {
  if (currentCar + 1 < static_cast<int>(carModels.size())) {
    SetModelActive(currentCar, false);
    ++currentCar;
    SetModelActive(currentCar, true);
    if (ShowroomCarStats* stats = DisplayedStats()) stats->LoadData();
    CheckIfSelected();
    CheckIfOwned();
  }
  ChangeButtonsState();
}

void CarShowroomManager::PreviousCar() {
  if (currentCar > 0) {
    SetModelActive(currentCar, false);
    --currentCar;
    SetModelActive(currentCar, true);
    if (ShowroomCarStats* stats = DisplayedStats()) stats->LoadData();
    CheckIfSelected();
    CheckIfOwned();
  }
  ChangeButtonsState();
}

void CarShowroomManager::BuyClicked() {
  ShowroomCarStats* stats = DisplayedStats();
  if (!stats) return;
  if (stats->locked) {
    confirmationPanel->ShowPanel();
    confirmationPanel->SetConfirmationText(stats->price, CurrentPurchaseItemType::Car);
    return;
  }
  DataManager::Instance().SetCurrentCarIndex(currentCar);
  CheckIfSelected();
  CheckIfOwned();
}

void CarShowroomManager::VehiclePurchaseSuccessful() {
  if (ShowroomCarStats* stats = DisplayedStats()) {
    stats->locked = false;
    stats->SaveData();
  }
  CheckIfSelected();
  CheckIfOwned();
}

void CarShowroomManager::CheckIfSelected() {
  platform::SceneObject* button = purchaseButtonText->Object().Parent();
  if (button) button->SetActive(currentCar != DataManager::Instance().CurrentCarIndex());
}

void CarShowroomManager::CheckIfOwned() {
  ShowroomCarStats* stats = DisplayedStats();
  if (!stats) return;
  stats->LoadData();
  if (!stats->locked) {
    purchaseButtonText->SetText("Select");
    lockedText->SetActive(false);
  } else {
    purchaseButtonText->SetText(platform::Format("{0}$", stats->price));
    lockedText->SetActive(true);
  }
}

void CarShowroomManager::ChangeButtonsState() {
  carSelectionPanel->previousButton->SetActive(currentCar > 0);
  carSelectionPanel->nextButton->SetActive(currentCar < static_cast<int>(carModels.size()) - 1);
}

}  // namespace ragdash
