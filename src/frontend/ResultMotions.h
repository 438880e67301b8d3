#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "race/Standings.h"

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

// Whether the player leads the standings; false when they are empty.
bool LeaderIs(const std::vector<Standing>& standings, const std::string& playerName);

// The finishing order, best first, as it stands at this moment; empty when the scene has no
// position system. The cars keep racing after the finish, so a result screen takes it once and
// builds its rows, position and prize from that one copy.
std::vector<Standing> FinalStandings();

// Colours the position line green when the player leads, red otherwise.
void ColourPositionLine(platform::TextLabel& positionText, bool playerLeads);

// Shows the label and pops it.
void Reveal(platform::TextLabel& label);

// Shows the label, sets it to the race's time ("Time " and minutes:seconds) and pops it.
void RevealRaceTime(platform::TextLabel& timeText);

}  // namespace ragdash
