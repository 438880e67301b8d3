/*
 * Swaps the race interface for the race-over screen through the UI manager and starts the camera
 * fade, with ShowPanel registered by name for scene files.
 */
#include "race/RaceOverPanel.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTweens.h"
#include "ui/UIManager.h"

namespace ragdash {

void RaceOverPanel::Describe(platform::TypeBuilder<RaceOverPanel>& t) { t.Method("ShowPanel", &RaceOverPanel::ShowPanel); }

void RaceOverPanel::ShowPanel() {
  UIManager::instance->ShowUiElement("RaceOverPanel");
  UIManager::instance->HideUiElement("GameUI");
  platform::Ref<platform::Camera> camera(platform::Camera::Main(GetEngine()));
  // Unscaled, so a slowed or paused game time does not hold up the fade.
  platform::Tweens::BackgroundColor(*camera, platform::Color{0, 0, 0, 1}, 1.0f)->SetUnscaled();
}

}  // namespace ragdash
