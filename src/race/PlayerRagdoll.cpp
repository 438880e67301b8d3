#include "race/PlayerRagdoll.h"

#include "data/DataManager.h"
#include "platform/core/log/Log.h"

namespace ragdash {

void PlayerRagdoll::OnFirstFrame() {
  const int count = static_cast<int>(ragdollDesigns.size());
  int chosen = DataManager::Of(GetEngine()).CurrentRagdollIndex();
  if ((chosen < 0 || chosen >= count) && count > 0) {
    // The showroom shows driver 0 for such a store; the race seats the same driver, not a headless one.
    platform::Log::ErrorFormat("The stored driver {0} is not one of the race's {1} driver looks; racing driver 0.", chosen,
                               count);
    chosen = 0;
  }
  for (int i = 0; i < count; ++i)
    if (platform::SceneObject* look = ragdollDesigns[i].Get()) look->SetActive(i == chosen);
}

}  // namespace ragdash
