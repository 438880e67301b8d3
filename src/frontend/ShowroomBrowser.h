#pragma once

#include <string_view>
#include <vector>

#include "frontend/CurrentPurchaseItemType.h"
#include "frontend/PurchaseConfirmationPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

class DataManager;

// What tells one showroom's browsing from the other's, beyond its model and panel types.
struct ShowroomKind {
  CurrentPurchaseItemType itemType;
  int (DataManager::*storedSelection)() const;
  void (DataManager::*storeSelection)(int);
  // Logged when the stored selection lies outside the model list: {0} the stored value, {1} the
  // number of models.
  std::string_view outOfRangeError;
};

// The browsing, lock display and purchase button that both showrooms share. It works on the
// manager's own fields, which scene files set and tests read, so it keeps references to them.
// Stats is the models' stats behaviour (price, locked, LoadData, SaveData); SelectionPanel holds
// previousButton and nextButton. The members are defined in the source file for the car and the
// driver showroom only.
template <class Stats, class SelectionPanel>
class ShowroomBrowser {
 public:
  ShowroomBrowser(const platform::Behaviour& owner, const ShowroomKind& kind, std::vector<platform::Ref<platform::SceneObject>>& models, int& current,
                  platform::Ref<platform::TextLabel>& purchaseButtonText,
                  platform::Ref<PurchaseConfirmationPanel>& confirmationPanel,
                  platform::Ref<platform::SceneObject>& lockedText, platform::Ref<SelectionPanel>& selectionPanel,
                  platform::Ref<platform::TextLabel>& nameText);
  // The references point into the owning manager.
  ShowroomBrowser(const ShowroomBrowser&) = delete;
  ShowroomBrowser& operator=(const ShowroomBrowser&) = delete;

  // Displays the stored selection without switching any model on (the manager's first frame).
  void ShowStoredSelection();
  // Displays the stored selection and switches its model on; other models are left as they are.
  void Open();
  void DisableAllModels();
  void Next();
  void Previous();
  void BuyClicked();
  void PurchaseSuccessful();

  void CheckIfSelected();
  void CheckIfOwned();
  void ChangeButtonsState();

 private:
  DataManager Data() const;
  // The stored selection, or 0 when it lies outside the model list.
  int StoredSelection() const;
  Stats* DisplayedStats() const;
  void SetModelActive(int index, bool active);
  int ModelCount() const { return static_cast<int>(models_.size()); }
  void MoveTo(int index);
  // The shown model's name (its object's) on the stage's label, when the scene has one.
  void ShowName();

  const platform::Behaviour& owner_;  // the showroom manager
  const ShowroomKind& kind_;
  std::vector<platform::Ref<platform::SceneObject>>& models_;
  int& current_;
  platform::Ref<platform::TextLabel>& purchaseButtonText_;
  platform::Ref<PurchaseConfirmationPanel>& confirmationPanel_;
  platform::Ref<platform::SceneObject>& lockedText_;
  platform::Ref<SelectionPanel>& selectionPanel_;
  platform::Ref<platform::TextLabel>& nameText_;
};

}  // namespace ragdash
