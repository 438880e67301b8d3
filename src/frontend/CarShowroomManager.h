#pragma once

#include <vector>

#include "frontend/CarSelectionPanel.h"
#include "frontend/PurchaseConfirmationPanel.h"
#include "frontend/ShowroomBrowser.h"
#include "frontend/ShowroomCarStats.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The car showroom: browses the car models, offers locked ones for their price and selects owned
// ones. The selection is stored as a position in `carModels`.
class CarShowroomManager : public platform::Behaviour {
 public:
  // Set in OnCreate, so it is empty before that; code that reads it should be ready for no
  // showroom, as CarStatBars::DisplayedCar is.
  static platform::Ref<CarShowroomManager> instance;

  CarShowroomManager();

  platform::Ref<platform::SceneObject> showroom;
  std::vector<platform::Ref<platform::SceneObject>> carModels;
  platform::Ref<platform::TextLabel> purchaseButtonText;
  platform::Ref<PurchaseConfirmationPanel> confirmationPanel;
  platform::Ref<platform::SceneObject> lockedText;
  platform::Ref<CarSelectionPanel> carSelectionPanel;
  // The label on the stage that names the shown model; optional.
  platform::Ref<platform::TextLabel> nameText;
  // Position in carModels of the car on display. It may be out of range or point at an empty slot,
  // so check it before indexing.
  int currentCar = 0;

  void StartShowroom();
  void SetShowroomState(bool state);
  void DisableAllVehicles();
  void NextCar();
  void PreviousCar();
  void BuyClicked();
  void VehiclePurchaseSuccessful();

  // These three are left out of Describe, so they can be called from code but not by name.
  void CheckIfSelected();
  void CheckIfOwned();
  void ChangeButtonsState();

  static void Describe(platform::TypeBuilder<CarShowroomManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  // Declared after the fields above on purpose: members are constructed in declaration order, so
  // the lists, references and index passed to the browser already exist when it is built.
  ShowroomBrowser<ShowroomCarStats, CarSelectionPanel> browser_;
};

}  // namespace ragdash
