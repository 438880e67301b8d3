#include "race/PlayerRagdoll.h"

#include "data/DataManager.h"

namespace ragdash {

void PlayerRagdoll::OnFirstFrame() {
  int chosen = DataManager::Instance().CurrentRagdollIndex();
  for (std::size_t i = 0; i < ragdollDesigns.size(); ++i)
    if (platform::SceneObject* look = ragdollDesigns[i].Get()) look->SetActive(static_cast<int>(i) == chosen);
}

}  // namespace ragdash
