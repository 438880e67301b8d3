#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The money label of the menu.
class MoneyDisplayText : public platform::Behaviour {
 public:
  // When not authored, the label of this object is taken on first use.
  platform::Ref<platform::TextLabel> moneyText;

  void SetMoneyText(int moneyAmount);

  static void Describe(platform::TypeBuilder<MoneyDisplayText>& t);
};

}  // namespace ragdash
