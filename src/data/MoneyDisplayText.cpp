#include "data/MoneyDisplayText.h"

#include "platform/core/log/Log.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"

namespace ragdash {

void MoneyDisplayText::Describe(platform::TypeBuilder<MoneyDisplayText>& t) {
  t.Field("moneyText", &MoneyDisplayText::moneyText).Method("SetMoneyText", &MoneyDisplayText::SetMoneyText);
}

void MoneyDisplayText::SetMoneyText(int moneyAmount) {
  if (!moneyText) moneyText = Object().GetBehaviour<platform::TextLabel>();
  platform::TextLabel* label = moneyText.Get();
  // Logged, not thrown: a spend has already been stored when the label is written.
  if (!label) {
    platform::Log::ErrorFormat("MoneyDisplayText on \"{0}\" has no text label to write", Object().Name());
    return;
  }
  label->SetText(platform::Format("Money: {0}$", moneyAmount));
}

}  // namespace ragdash
