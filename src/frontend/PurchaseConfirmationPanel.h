#pragma once

#include "frontend/CurrentPurchaseItemType.h"
#include "ui/IPanel.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The buy dialog of both showrooms. It remembers the kind and the price, not the model: the
// showroom unlocks whatever model it displays when the player confirms.
class PurchaseConfirmationPanel : public platform::Behaviour, public IPanel {
 public:
  platform::Ref<platform::TextLabel> confirmationText;
  CurrentPurchaseItemType currentPurchaseItemType = CurrentPurchaseItemType::Car;
  int price = 0;

  void ShowPanel() override;
  void SetConfirmationText(int price, CurrentPurchaseItemType type);
  void ConfirmClicked();

  static void Describe(platform::TypeBuilder<PurchaseConfirmationPanel>& t);
};

}  // namespace ragdash
