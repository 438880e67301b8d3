#pragma once

#include <memory>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/tween/Sequence.h"
#include "platform/core/math/Vector2.h"
#include "ui/UIElement.h"
#include "ui/UiActionType.h"

namespace ragdash {

// One show or hide of one element, on a "Task" child of the manager's object.
class UITask : public platform::Behaviour {
 public:
  UiActionType actionType = UiActionType::Show;
  platform::Ref<UIElement> element;
  platform::Vector2 homePos{-2000, 0};
  platform::Vector2 targetPos{2000, 0};
  bool finished = false;
  bool taskIsRunning = false;
  float duration = 0;

  void UITaskConstructor(UiActionType type, UIElement* target);
  // Builds and starts the animation now, then marks the task finished after `duration` of
  // scaled time.
  void StartTask();
  using platform::Behaviour::StartTask;

  bool Finished() const { return finished; }
  bool TaskIsRunning() const { return taskIsRunning; }
  float Duration() const { return duration; }

  static void Describe(platform::TypeBuilder<UITask>& t);

 private:
  platform::Task Process();
  std::shared_ptr<platform::Sequence> BuildAnimation();
};

}  // namespace ragdash
