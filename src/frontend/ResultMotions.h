#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "race/Standings.h"

namespace ragdash::platform {
class Engine;
}

namespace ragdash {

// Shared steps of the two result screens.

// Shows the result screen's UI element in place of the in-race display.
void ShowResultScreen(const std::string& elementName);

// Sets the object's scale to 3 and shrinks it back to 1 over 0.15 s.
void Pop(platform::SceneObject& object);

// Builds row `index` of the final standings from the race's row template under `container`
// (keeping its world position, upright) and grows it in from 6 times its size. True when that
// row is the player's.
bool AddStandingsRow(const platform::Ref<platform::SceneObject>& container, const std::vector<Standing>& standings,
                     std::size_t index, const std::string& playerName);

// The finishing order, best first, as it stood when the screen came up, with the player's place
// in it. The cars keep racing after the finish, so a result screen takes it once and builds its
// rows, position and prize from that one copy.
struct FinalResult {
  std::vector<Standing> standings;  // empty when the scene has no position system
  std::string player;
  int position = 0;  // 1 for first; 0 when the player is not in the standings
  bool PlayerLeads() const { return !standings.empty() && standings[0].first == player; }
};
FinalResult TakeFinalResult(platform::Engine& engine);

// Colours the position line green when the player leads, red otherwise.
void ColourPositionLine(platform::TextLabel& positionText, bool playerLeads);

// Shows the label and pops it.
void Reveal(platform::TextLabel& label);

// Shows the label, sets it to the race's time ("Time " and minutes:seconds) and pops it.
void RevealRaceTime(platform::TextLabel& timeText);

}  // namespace ragdash
