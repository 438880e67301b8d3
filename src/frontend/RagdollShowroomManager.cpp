#include "frontend/RagdollShowroomManager.h"

#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

namespace ragdash {

platform::Ref<RagdollShowroomManager> RagdollShowroomManager::instance;

void RagdollShowroomManager::OnCreate() {
  if (!instance) instance = this;
}

void RagdollShowroomManager::OnFirstFrame() {
  currentRagdoll = StoredSelection();
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

int RagdollShowroomManager::StoredSelection() const {
  const int stored = DataManager::Instance().CurrentRagdollIndex();
  if (stored >= 0 && stored < static_cast<int>(ragdollModels.size())) return stored;
  platform::Log::ErrorFormat("The stored driver {0} is not one of the showroom's {1} drivers; showing driver 0.", stored,
                             ragdollModels.size());
  return 0;
}

RagdollStats* RagdollShowroomManager::DisplayedStats() const {
  if (currentRagdoll < 0 || currentRagdoll >= static_cast<int>(ragdollModels.size())) return nullptr;
  return ragdollModels[currentRagdoll]->GetBehaviour<RagdollStats>();
}

void RagdollShowroomManager::SetModelActive(int index, bool active) {
  if (index >= 0 && index < static_cast<int>(ragdollModels.size())) ragdollModels[index]->SetActive(active);
}

void RagdollShowroomManager::StartShowroom() {
  currentRagdoll = StoredSelection();
  SetModelActive(currentRagdoll, true);
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

void RagdollShowroomManager::DisableAllRagdolls() {
  for (const auto& model : ragdollModels)
    if (model) model->SetActive(false);
}

void RagdollShowroomManager::NextCar() {
  if (currentRagdoll + 1 < static_cast<int>(ragdollModels.size())) {
    SetModelActive(currentRagdoll, false);
    ++currentRagdoll;
    SetModelActive(currentRagdoll, true);
    if (RagdollStats* stats = DisplayedStats()) stats->LoadData();
    CheckIfSelected();
    CheckIfOwned();
  }
  ChangeButtonsState();
}

void RagdollShowroomManager::PreviousCar() {
  if (currentRagdoll > 0) {
    SetModelActive(currentRagdoll, false);
    --currentRagdoll;
    SetModelActive(currentRagdoll, true);
    if (RagdollStats* stats = DisplayedStats()) stats->LoadData();
    CheckIfSelected();
    CheckIfOwned();
  }
  ChangeButtonsState();
}

void RagdollShowroomManager::BuyClicked() {
  RagdollStats* stats = DisplayedStats();
  if (!stats) return;
  if (stats->locked) {
    confirmationPanel->ShowPanel();
    confirmationPanel->SetConfirmationText(stats->price, CurrentPurchaseItemType::Ragdoll);
    return;
  }
  DataManager::Instance().SetCurrentRagdollIndex(currentRagdoll);
  CheckIfSelected();
  CheckIfOwned();
}

void RagdollShowroomManager::RagdollPurchaseSuccessful() {
  if (RagdollStats* stats = DisplayedStats()) {
    stats->locked = false;
    stats->SaveData();
  }
  CheckIfSelected();
  CheckIfOwned();
}

void RagdollShowroomManager::CheckIfSelected() {
  platform::SceneObject* button = purchaseButtonText->Object().Parent();
  if (button) button->SetActive(currentRagdoll != DataManager::Instance().CurrentRagdollIndex());
}

void RagdollShowroomManager::CheckIfOwned() {
  RagdollStats* stats = DisplayedStats();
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

void RagdollShowroomManager::ChangeButtonsState() {
  ragdollSelectionPanel->previousButton->SetActive(currentRagdoll > 0);
  ragdollSelectionPanel->nextButton->SetActive(currentRagdoll < static_cast<int>(ragdollModels.size()) - 1);
}

}  // namespace ragdash
