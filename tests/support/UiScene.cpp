/*
 * Sets up an audio device, a UI manager and a canvas in the harness, then lets tests add elements
 * and observe the manager from outside, through its child objects and its audio output. The
 * harness is held by reference and must outlive this object.
 */
#include "support/UiScene.h"

#include "platform/audio/AudioOutput.h"

namespace ragdash::test {

UiScene::UiScene(EngineHarness& harness) : harness_(harness), device_(std::make_shared<platform::NullAudioDevice>()) {
  // Registered before the AudioOutput is added, so the service is there whenever the output looks
  // for it.
  harness.Engine().SetService<platform::AudioDevice>(device_);
  managerObject_ = harness.CreateObject("UIManager");
  managerObject_->AddBehaviour<platform::AudioOutput>();
  manager_ = managerObject_->AddBehaviour<UIManager>();
  canvas_ = harness.CreateObject("Canvas");
  canvas_->AddRectTransform();
}

UIElement* UiScene::AddElement(const std::string& name, bool hidden, platform::AudioClip appear) {
  platform::SceneObject* object = harness_.CreateObject(name, canvas_);
  object->AddRectTransform();
  auto* element = object->AddBehaviour<UIElement>();
  // Set once AddBehaviour has returned, so anything that ran inside that call saw the defaults.
  element->elementName = name;
  element->isHidden = hidden;
  element->onAppearClip = std::move(appear);
  return element;
}

std::vector<UITask*> UiScene::Tasks() const {
  std::vector<UITask*> tasks;
  for (platform::SceneObject* child : managerObject_->Children())
    if (child->Name() == "Task")
      if (auto* task = child->GetBehaviour<UITask>()) tasks.push_back(task);
  return tasks;
}

std::size_t UiScene::TaskCount() const { return Tasks().size(); }

std::string UiScene::Playing() const {
  auto* output = managerObject_->GetBehaviour<platform::AudioOutput>();
  return device_->PlayingClip(output->Voice());
}

platform::AudioClip UiScene::Clip(const std::string& name, float seconds) {
  // 100 samples for each second at a constant 0.5: the default 2 s gives 200.
  return platform::AudioClip::FromSamples(name, 100, 1, std::vector<float>(static_cast<std::size_t>(seconds * 100), 0.5f));
}

}  // namespace ragdash::test
