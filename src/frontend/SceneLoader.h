#pragma once

#include <string>

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// Loads a named scene, or the active one again, behind the loading panel, with game time
// running (a race left from the pause screen would otherwise stay frozen).
class SceneLoader : public platform::Behaviour {
 public:
  void LoadScene(const std::string& sceneName);
  void ReloadScene();
  platform::Task LoadYourAsyncScene(std::string sceneName);
  platform::Task ReloadYourAsyncScene();

  static void Describe(platform::TypeBuilder<SceneLoader>& t);
};

}  // namespace ragdash
