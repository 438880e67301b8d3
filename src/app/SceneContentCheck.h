#pragma once

#include <string>
#include <vector>

namespace ragdash::app {

// --check-scenes: every scene file of <assets>/scenes against the game's types (each file, the
// place in it and the problem), then what the game needs of the content as a whole: each race of
// a ladder or quick-race button names a scene that exists, and that scene is a race the player
// can drive (a race manager, and a car of the player's in Globals.playerTransform); every ladder
// race has a button; and, when the assets hold a catalogue.json, the scenes carry exactly its
// entries: its tracks are the race scenes, its career is the ladder, its cars and drivers are the
// showrooms' models and the player car's bodies, in the catalogue's order; and, when the assets
// hold the interface font, that it has a glyph for every printable ASCII character and every
// character of the scenes' text labels (the font is cut down to what the game draws); and that
// every sound file of <assets>/sounds decodes.
class SceneContentCheck {
 public:
  // One message per problem; empty when everything fits.
  static std::vector<std::string> Run(const std::string& assetsDir);
};

}  // namespace ragdash::app
