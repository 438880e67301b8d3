/*
 * Turns a show or hide by name into a task that animates the element. A request takes the first
 * live element of that name in the opposite state, gives it a task on a new child object and
 * starts the queue at once. The hidden flag changes right after the start, not when the animation
 * ends, so repeating a request finds nothing to do unless another element shares the name.
 */
#include "ui/UIManager.h"

#include <utility>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

void UIManager::Describe(platform::TypeBuilder<UIManager>& t) {
  t.Method("ShowUiElement", &UIManager::ShowUiElement).Method("HideUiElement", &UIManager::HideUiElement);
}

using platform::Ref;

Ref<UIManager> UIManager::instance;

void UIManager::OnCreate() {
  // The first live manager keeps the place; a later one takes it only if the reference reads as
  // empty by then.
  if (!instance) instance = this;
}

void UIManager::OnFirstFrame() {
  GetAllUIComponents();
  audioSource = Object().GetBehaviour<platform::AudioOutput>();
}

void UIManager::GetAllUIComponents() {
  std::vector<Ref<UIElement>> found;
  for (UIElement* element : GetEngine().FindBehaviours<UIElement>()) found.emplace_back(element);
  uiElements = std::move(found);
}

void UIManager::ShowUiElement(const std::string& elementName) { Request(elementName, UiActionType::Show); }

void UIManager::HideUiElement(const std::string& elementName) { Request(elementName, UiActionType::Hide); }

bool UIManager::IsShown(const std::string& elementName) {
  // A list filled with no elements still counts as filled, so elements created later stay unknown
  // until GetAllUIComponents runs again.
  if (!uiElements) GetAllUIComponents();
  for (const auto& candidate : *uiElements)
    if (UIElement* e = candidate.Get(); e && e->elementName == elementName && !e->isHidden) return true;
  return false;
}

void UIManager::Request(const std::string& elementName, UiActionType action) {
  if (!uiElements) GetAllUIComponents();
  const bool wantHidden = action == UiActionType::Show;
  UIElement* element = nullptr;
  for (const auto& candidate : *uiElements) {
    UIElement* e = candidate.Get();
    if (e && e->elementName == elementName && e->isHidden == wantHidden) {
      element = e;
      break;
    }
  }
  if (!element) return;
  Ref<UIElement> target(element);

  platform::SceneObject* taskObject = Object().GetScene().CreateObject("Task", &Object());
  auto* task = taskObject->AddBehaviour<UITask>();
  task->UITaskConstructor(action, element);
  tasksQueueList.emplace_back(task);

  // Has to come before the tasks start: their callbacks may destroy the element, and `element` is
  // a raw pointer.
  if (action == UiActionType::Show) PlayAudio(element->onAppearClip);
  ExecuteTasksInstantly();
  // A callback may have destroyed the element meanwhile.
  if (target) target->isHidden = action == UiActionType::Hide;
}

void UIManager::PlayAudio(const platform::AudioClip& clip) {
  platform::AudioOutput* output = audioSource.Get();
  if (!output) return;
  output->SetClip(clip);
  output->Play();
}

void UIManager::ExecuteTasksInstantly() {
  // Taken out first: a request made from a task's callbacks queues and starts only its own task.
  auto pending = std::exchange(tasksQueueList, {});
  for (const auto& task : pending)
    if (UITask* t = task.Get()) t->StartTask();
}

}  // namespace ragdash
