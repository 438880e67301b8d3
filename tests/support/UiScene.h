#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/SceneObject.h"
#include "support/EngineHarness.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash::test {

// A scene with a UI manager (and its audio output) and a recording audio device; elements are
// added under a canvas object.
class UiScene {
 public:
  explicit UiScene(EngineHarness& harness);

  UIElement* AddElement(const std::string& name, bool hidden = true, platform::AudioClip appear = {});
  // The manager's "Task" children.
  std::size_t TaskCount() const;
  std::vector<UITask*> Tasks() const;

  UIManager& Manager() { return *manager_; }
  platform::SceneObject& Canvas() { return *canvas_; }
  platform::NullAudioDevice& Audio() { return *device_; }
  // The clip the manager's output plays now ("" when silent).
  std::string Playing() const;

  static platform::AudioClip Clip(const std::string& name, float seconds = 2);

 private:
  EngineHarness& harness_;
  std::shared_ptr<platform::NullAudioDevice> device_;
  platform::SceneObject* managerObject_;
  UIManager* manager_;
  platform::SceneObject* canvas_;
};

}  // namespace ragdash::test
