#pragma once

#include <string>
#include <vector>

namespace ragdash::app {

// --check-scenes: every scene file of <assets>/scenes against the game's types (each file, the
// place in it and the problem), then what the game needs of the content as a whole: each race of
// a ladder or quick-race button names a scene that exists, and that scene is a race the player
// can drive (a race manager, and a car of the player's in Globals.playerTransform).
class SceneContentCheck {
 public:
  // One message per problem; empty when everything fits.
  static std::vector<std::string> Run(const std::string& assetsDir);
};

}  // namespace ragdash::app
