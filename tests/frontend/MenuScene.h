#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FrontendScene.h"
#include "frontend/MainMenuManager.h"
#include "frontend/SelectGraphicsPanel.h"
#include "frontend/Settings.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Slider.h"
#include "ui/LoopAnimator.h"

namespace ragdash::test {

// The menu scene's opening logic: main menu manager (with its pulse animator and the career
// button), the settings with three named presets, the first-run choice and the volume slider.
class MenuScene : public FrontendScene {
 public:
  explicit MenuScene(std::shared_ptr<platform::MemoryPreferencesStore> store =
                         std::make_shared<platform::MemoryPreferencesStore>())
      : FrontendScene(std::move(store)) {
    AddElements({"MainMenu", "SelectGraphicsPanel", "EventUnlockedPanel", "SettingsPanel", "RatePanel",
                 "LoadingPanel"});
    platform::SceneObject* managerObject = Object("MainMenuManager");
    animator = managerObject->AddBehaviour<LoopAnimator>();
    manager = managerObject->AddBehaviour<MainMenuManager>();
    careerButton = Add<platform::Clickable>("CareerButton", &ui.Canvas());
    manager->careerButton = careerButton;
    settings = Add<Settings>("Settings");
    settings->lowGraphics.name = "Low";
    settings->mediumGraphics.name = "Medium";
    settings->highGraphics.name = "High";
    selectGraphics = Add<SelectGraphicsPanel>("SelectGraphicsPanel");
    settings->selectGraphicsPanel = selectGraphics;
    slider = Add<platform::Slider>("VolumeSlider", &ui.Canvas());
    settings->volumeSlider = slider;
  }

  // Names of the render quality profiles made active so far.
  std::vector<std::string> Profiles() { return platform::RenderQuality::Of(harness.Engine()).History(); }
  float CareerButtonScale() const { return careerButton->GetTransform().LocalScale().x; }

  MainMenuManager* manager = nullptr;
  LoopAnimator* animator = nullptr;
  platform::Clickable* careerButton = nullptr;
  Settings* settings = nullptr;
  SelectGraphicsPanel* selectGraphics = nullptr;
  platform::Slider* slider = nullptr;
};

}  // namespace ragdash::test
