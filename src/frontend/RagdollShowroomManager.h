#pragma once

#include <vector>

#include "frontend/RagdollSelectionPanel.h"
#include "frontend/PurchaseConfirmationPanel.h"
#include "frontend/ShowroomBrowser.h"
#include "frontend/RagdollStats.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The driver showroom: browses the driver models, offers locked ones for their price and selects
// owned ones. The selection is stored as a position in `ragdollModels`. It has no set of its own.
class RagdollShowroomManager : public platform::Behaviour {
 public:
  // Set in OnCreate; PurchaseConfirmationPanel reaches the showroom through it.
  static platform::Ref<RagdollShowroomManager> instance;

  RagdollShowroomManager();

  // Reordering this list would make a stored selection of 2 mean another driver. The lock records
  // are kept by `ragdollId` and would not move with it.
  std::vector<platform::Ref<platform::SceneObject>> ragdollModels;
  platform::Ref<platform::TextLabel> purchaseButtonText;
  platform::Ref<PurchaseConfirmationPanel> confirmationPanel;
  platform::Ref<platform::SceneObject> lockedText;
  platform::Ref<RagdollSelectionPanel> ragdollSelectionPanel;
  // The label on the stage that names the shown model; optional.
  platform::Ref<platform::TextLabel> nameText;
  // Position in `ragdollModels`, not a `ragdollId`.
  int currentRagdoll = 0;

  void StartShowroom();
  void DisableAllRagdolls();
  void NextCar();
  void PreviousCar();
  void BuyClicked();
  // Called by the confirmation panel after the price has been taken, so it must not charge again.
  void RagdollPurchaseSuccessful();

  // These three are not described by name below, so they can be called from code only.
  void CheckIfSelected();
  void CheckIfOwned();
  void ChangeButtonsState();

  static void Describe(platform::TypeBuilder<RagdollShowroomManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  // Keep this after the fields above: members are constructed in the order of declaration, and the
  // constructor hands those fields to the browser.
  ShowroomBrowser<RagdollStats, RagdollSelectionPanel> browser_;
};

}  // namespace ragdash
