#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "ui/UIElement.h"
#include "ui/UITask.h"

namespace ragdash {

// The scene's registry of named UI elements: shows and hides them by name with a half-second
// animation on real time, and plays their appear sounds (and button clicks) on one output.
class UIManager : public platform::Behaviour {
 public:
  static platform::Ref<UIManager> instance;

  // Empty until filled (on the first frame or at the first request).
  std::optional<std::vector<platform::Ref<UIElement>>> uiElements;
  std::vector<platform::Ref<UITask>> tasksQueueList;
  platform::Ref<platform::AudioOutput> audioSource;

  // Shows the first hidden element of that name; nothing when there is none.
  void ShowUiElement(const std::string& elementName);
  // Hides the first shown element of that name; nothing when there is none.
  void HideUiElement(const std::string& elementName);
  // Whether an element of that name is shown (or being shown).
  bool IsShown(const std::string& elementName);
  // Replaces whatever the manager's output plays; an empty clip silences it.
  void PlayAudio(const platform::AudioClip& clip);
  void GetAllUIComponents();
  void ExecuteTasksInstantly();

  static void Describe(platform::TypeBuilder<UIManager>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void Request(const std::string& elementName, UiActionType action);
};

}  // namespace ragdash
