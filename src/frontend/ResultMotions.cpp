/*
 * Carries out the steps that the result screens share: swapping the in-race display for a result
 * element, building the standings rows and popping labels into view. TakeFinalResult copies the
 * finishing order once, and the rows and position line are then built from that copy. The
 * functions keep no state; they reach the race through the PositionSystem, RaceManager and Globals
 * instances, and cope with each of those being absent.
 */
#include "frontend/ResultMotions.h"

#include "data/DataManager.h"

#include "frontend/RaceTimeText.h"
#include "platform/core/math/Color.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/tween/Tweens.h"
#include "race/Globals.h"
#include "race/PositionDisplayBar.h"
#include "race/PositionSystem.h"
#include "race/RaceManager.h"
#include "ui/UIManager.h"

namespace ragdash {

void ShowResultScreen(const std::string& elementName) {
  UIManager::instance->ShowUiElement(elementName);
  UIManager::instance->HideUiElement("GameUI");
}

// The scale is set at once and the tween then runs from it, so the object is already at 3 when the
// shrink begins.
void Pop(platform::SceneObject& object) {
  object.GetTransform().SetLocalScale(platform::Vector3(3, 3, 3));
  platform::Tweens::Scale(object, 1.0f, 0.15f);
}

// An index past the end of the standings still builds a row, with its number and an empty name,
// and returns false. Index 2 is labelled "3.".
bool AddStandingsRow(const platform::Ref<platform::SceneObject>& container, const std::vector<Standing>& standings,
                     std::size_t index, const std::string& playerName) {
  const bool present = index < standings.size();
  const std::string name = present ? standings[index].first : std::string();
  platform::TemplateRef rowTemplate = Globals::instance ? Globals::instance->PositionBarTemplate : nullptr;
  // Without a template no row appears, but the return value still tells the caller whether this
  // place is the player's.
  if (!rowTemplate) {
    platform::Log::Error("The race scene has no PositionBarTemplate; the final standings show no rows.");
    return present && name == playerName;
  }
  platform::SceneObject* parent = container.Get();
  // Without a container the row goes into the active scene and stays unparented.
  platform::Scene& scene = parent ? parent->GetScene() : platform::Engine::Current().ActiveScene();
  platform::SceneObject* row = rowTemplate->Instantiate(scene, nullptr);
  if (!row) return present && name == playerName;
  if (auto* bar = row->GetBehaviourInChildren<PositionDisplayBar>(true)) {
    if (auto* label = bar->positionText.Get()) label->SetText(platform::Format("{0}.", index + 1));
    if (auto* label = bar->nameText.Get()) label->SetText(name);
  }
  if (parent) {
    row->SetParent(parent, true);
    // Kept world placement would bake in the tilt of a screen still animating in.
    row->GetTransform().SetLocalRotation(platform::Quaternion::Identity());
  }
  // Set after the reparenting, which may rewrite the local scale to keep the world placement.
  row->GetTransform().SetLocalScale(platform::Vector3(6, 6, 6));
  platform::Tweens::Scale(*row, 1.0f, 0.3f);
  return present && name == playerName;
}

FinalResult TakeFinalResult(platform::Engine& engine) {
  FinalResult result;
  if (PositionSystem::instance) result.standings = PositionSystem::instance->Results().Evaluate();
  result.player = DataManager::Of(engine).PlayerName();
  // Places count from 1: a player found at k = 2 gets position 3. With no match, position stays 0.
  for (std::size_t k = 0; k < result.standings.size(); ++k)
    if (result.standings[k].first == result.player) result.position = static_cast<int>(k) + 1;
  return result;
}

void ColourPositionLine(platform::TextLabel& positionText, bool playerLeads) {
  positionText.SetColor(playerLeads ? platform::Color(0, 1, 0, 1) : platform::Color(1, 0, 0, 1));
}

void Reveal(platform::TextLabel& label) {
  label.Object().SetActive(true);
  Pop(label.Object());
}

void RevealRaceTime(platform::TextLabel& timeText) {
  timeText.Object().SetActive(true);
  // Shows a time of zero when the scene has no race manager.
  timeText.SetText(RaceTimeText(RaceManager::instance ? RaceManager::instance->RaceTime() : 0.0f));
  Pop(timeText.Object());
}

}  // namespace ragdash
