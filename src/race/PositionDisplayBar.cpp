/*
 * Colours one standings row each frame by what its name label currently says, and reports a row
 * whose labels are missing.
 */
#include "race/PositionDisplayBar.h"

#include "data/DataManager.h"
#include "platform/core/math/Color.h"
#include "platform/core/log/Log.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

void PositionDisplayBar::Describe(platform::TypeBuilder<PositionDisplayBar>& t) {
  t.Field("positionText", &PositionDisplayBar::positionText).Field("nameText", &PositionDisplayBar::nameText);
}

void PositionDisplayBar::OnFrame() {
  platform::TextLabel* name = nameText.Get();
  platform::TextLabel* place = positionText.Get();
  if (!name || !place) {
    // Said once rather than every frame.
    if (!reportedMissingLabels_)
      platform::Log::ErrorFormat("PositionDisplayBar on \"{0}\" lacks its position or name label", Object().Name());
    reportedMissingLabels_ = true;
    return;
  }
  // Compared afresh every frame because rows stay put while PositionsPanel writes different names
  // into them: the green has to follow the player's name from row to row.
  const bool player = name->Text() == DataManager::Of(GetEngine()).PlayerName();
  const platform::Color color = player ? platform::Color::Green() : platform::Color::White();
  name->SetColor(color);
  place->SetColor(color);
}

}  // namespace ragdash
