#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// Makes the stored graphics quality's preset (of the scene's Settings) the active one on the
// scene's first frame, before anything is drawn: a race started straight from the command line
// looks as the player chose in the menu. Nothing while no quality is stored.
class StoredGraphicsPreset : public platform::Behaviour {
 public:
  static void Describe(platform::TypeBuilder<StoredGraphicsPreset>&) {}

 protected:
  void OnFirstFrame() override;
};

}  // namespace ragdash
