/*
 * Steps through a showroom's models and keeps the name, purchase button, lock text and arrow
 * buttons in line with the one displayed. The state shared by all methods is current_, a reference
 * to the manager's own index; the selection the player has confirmed lives in DataManager and is
 * reached through the member pointers in ShowroomKind. Opening copies the stored selection into
 * current_, browsing changes current_ alone, and only BuyClicked on an unlocked model writes it
 * back.
 */
#include "frontend/ShowroomBrowser.h"

#include "data/DataManager.h"
#include "frontend/CarSelectionPanel.h"
#include "frontend/RagdollSelectionPanel.h"
#include "frontend/RagdollStats.h"
#include "frontend/ShowroomCarStats.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

// Only binds references and reads none of them, so the manager may construct this before its scene
// fields are filled in.
template <class Stats, class SelectionPanel>
ShowroomBrowser<Stats, SelectionPanel>::ShowroomBrowser(
    const platform::Behaviour& owner, const ShowroomKind& kind, std::vector<platform::Ref<platform::SceneObject>>& models, int& current,
    platform::Ref<platform::TextLabel>& purchaseButtonText, platform::Ref<PurchaseConfirmationPanel>& confirmationPanel,
    platform::Ref<platform::SceneObject>& lockedText, platform::Ref<SelectionPanel>& selectionPanel,
    platform::Ref<platform::TextLabel>& nameText)
    : owner_(owner),
      kind_(kind),
      models_(models),
      current_(current),
      purchaseButtonText_(purchaseButtonText),
      confirmationPanel_(confirmationPanel),
      lockedText_(lockedText),
      selectionPanel_(selectionPanel),
      nameText_(nameText) {}

template <class Stats, class SelectionPanel>
DataManager ShowroomBrowser<Stats, SelectionPanel>::Data() const {
  return DataManager::Of(owner_.GetEngine());
}

// With 5 models a stored 7 is logged and 0 is returned, but the record itself keeps its 7. An
// empty list also gives 0, so callers still check the index before using it.
template <class Stats, class SelectionPanel>
int ShowroomBrowser<Stats, SelectionPanel>::StoredSelection() const {
  const int stored = (Data().*kind_.storedSelection)();
  if (stored >= 0 && stored < ModelCount()) return stored;
  platform::Log::ErrorFormat(kind_.outOfRangeError, stored, models_.size());
  return 0;
}

// Null when current_ lies outside the list; callers test the result before using it.
template <class Stats, class SelectionPanel>
Stats* ShowroomBrowser<Stats, SelectionPanel>::DisplayedStats() const {
  if (current_ < 0 || current_ >= ModelCount()) return nullptr;
  return models_[current_]->template GetBehaviour<Stats>();
}

// Ignores an index outside the list, so MoveTo can switch off the old model without checking
// current_ first.
template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::SetModelActive(int index, bool active) {
  if (index >= 0 && index < ModelCount()) models_[index]->SetActive(active);
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::ShowStoredSelection() {
  current_ = StoredSelection();
  ShowName();
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::Open() {
  current_ = StoredSelection();
  // Switched on before the checks: a model's first frame may store its lock record.
  SetModelActive(current_, true);
  ShowName();
  CheckIfSelected();
  CheckIfOwned();
  ChangeButtonsState();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::DisableAllModels() {
  for (const auto& model : models_)
    if (model) model->SetActive(false);
}

// The old model has to be switched off before current_ changes, because its index is lost
// afterwards. The arrow buttons are left to Next and Previous, which refresh them even when no
// move happens.
template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::MoveTo(int index) {
  SetModelActive(current_, false);
  current_ = index;
  SetModelActive(current_, true);
  if (Stats* stats = DisplayedStats()) stats->LoadData();
  ShowName();
  CheckIfSelected();
  CheckIfOwned();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::ShowName() {
  if (!nameText_ || current_ < 0 || current_ >= ModelCount() || !models_[current_]) return;
  nameText_->SetText(models_[current_]->Name());
}

// Stops at the last model without wrapping round: with 4 models, index 3 fails 3 + 1 < 4 and
// stays.
template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::Next() {
  if (current_ + 1 < ModelCount()) MoveTo(current_ + 1);
  ChangeButtonsState();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::Previous() {
  if (current_ > 0) MoveTo(current_ - 1);
  ChangeButtonsState();
}

// One button serves two purposes. On a locked model it opens the confirmation with the price and
// stores nothing; on an unlocked one it stores the selection, after which CheckIfSelected hides
// the button.
template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::BuyClicked() {
  Stats* stats = DisplayedStats();
  if (!stats) return;
  if (stats->locked) {
    confirmationPanel_->ShowPanel();
    confirmationPanel_->SetConfirmationText(stats->price, kind_.itemType);
    return;
  }
  (Data().*kind_.storeSelection)(current_);
  CheckIfSelected();
  CheckIfOwned();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::PurchaseSuccessful() {
  if (Stats* stats = DisplayedStats()) {
    stats->locked = false;
    // Must be saved before CheckIfOwned, which reloads the lock from the store and would otherwise
    // overwrite the cleared flag.
    stats->SaveData();
  }
  CheckIfSelected();
  CheckIfOwned();
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::CheckIfSelected() {
  platform::SceneObject* button = purchaseButtonText_->Object().Parent();
  // Hides the label's parent, the whole button, when the displayed model is already the stored
  // one. The raw stored value is compared, so an out-of-range record leaves the button visible.
  if (button) button->SetActive(current_ != (Data().*kind_.storedSelection)());
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::CheckIfOwned() {
  Stats* stats = DisplayedStats();
  if (!stats) return;
  // Reads the lock afresh, so the button follows the stored record: a locked model priced 500
  // shows "500$".
  stats->LoadData();
  if (!stats->locked) {
    purchaseButtonText_->SetText("Select");
    lockedText_->SetActive(false);
  } else {
    purchaseButtonText_->SetText(platform::Format("{0}$", stats->price));
    lockedText_->SetActive(true);
  }
}

template <class Stats, class SelectionPanel>
void ShowroomBrowser<Stats, SelectionPanel>::ChangeButtonsState() {
  selectionPanel_->previousButton->SetActive(current_ > 0);
  // ModelCount is signed, so an empty list compares 0 < -1 and hides the next button too. With 3
  // models, index 2 hides it as well.
  selectionPanel_->nextButton->SetActive(current_ < ModelCount() - 1);
}

// Other source files link against these two instantiations; a further pairing of stats and panel
// needs its own line here.
template class ShowroomBrowser<ShowroomCarStats, CarSelectionPanel>;
template class ShowroomBrowser<RagdollStats, RagdollSelectionPanel>;

}  // namespace ragdash
