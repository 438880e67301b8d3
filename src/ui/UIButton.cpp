/*
 * Turns a click into a sound, a bounce and a change of screen. The click either navigates at once
 * or, with waitForAnimationToFinish, leaves it to a task that Animate starts for the length of the
 * bounce. The bounce and both delays run on unscaled time, so they still play while game time is
 * stopped.
 */
#include "ui/UIButton.h"

#include <algorithm>
#include <cctype>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"
#include "ui/UIManager.h"

namespace ragdash {

void UIButton::Describe(platform::TypeBuilder<UIButton>& t) {
  t.Field("clickClip", &UIButton::clickClip)
      .Field("animate", &UIButton::animate)
      .Field("elementToShow", &UIButton::elementToShow)
      .Field("elementToHide", &UIButton::elementToHide)
      .Field("waitForAnimationToFinish", &UIButton::waitForAnimationToFinish)
      .Field("animateOnEnable", &UIButton::animateOnEnable)
      .Field("postAnimationEvent", &UIButton::postAnimationEvent);
}

namespace Tweens = platform::Tweens;

namespace {
constexpr float kBounceStep = 0.08f;

// Empty text counts as blank. The unsigned char parameter matters: isspace is undefined for
// negative values.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

void UIButton::OnFirstFrame() {
  origin = Object().GetBehaviour<platform::Clickable>();
  if (!origin) return;
  // The listener holds a Ref and checks it on each click, rather than relying on a raw this.
  platform::Ref<UIButton> self(this);
  origin->OnClick().AddListener([self] {
    if (UIButton* button = self.Get()) button->OnClick();
  });
}

void UIButton::OnEnabled() {
  if (animateOnEnable) Animate(false);
}

// Also drops a navigation still waiting for its bounce, and any pending InvokeRealTime.
void UIButton::OnDisabled() { StopAllTasks(); }

void UIButton::OnClick() {
  Audio();
  if (!waitForAnimationToFinish && animate) Navigate();
  Animate(true);
}

void UIButton::Audio() {
  if (clickClip.Empty()) return;
  if (UIManager* manager = UIManager::instance.Get()) manager->PlayAudio(clickClip);
}

void UIButton::Animate(bool navigate) {
  if (!animate) return;
  auto sequence = Tweens::NewSequence();
  sequence->SetUnscaled();
  platform::SceneObject& object = Object();
  sequence->Insert(0, Tweens::Scale(object, 1.1f, kBounceStep));
  sequence->Insert(kBounceStep, Tweens::Scale(object, 0.9f, kBounceStep));
  sequence->Insert(2 * kBounceStep, Tweens::Scale(object, 1.0f, kBounceStep));
  // The sequence lasts 3 x 0.08 = 0.24 s. The bounce from OnEnabled passes false, so it never
  // navigates.
  if (waitForAnimationToFinish && navigate && IsActiveAndEnabled()) StartTask(DelayedAction(sequence->Duration()));
}

void UIButton::Navigate() {
  // Without a manager there is nowhere to navigate to.
  UIManager* manager = UIManager::instance.Get();
  if (!manager) return;
  if (!IsBlank(elementToShow)) manager->ShowUiElement(elementToShow);
  if (!IsBlank(elementToHide)) {
    // Looked up again in case showing the first element removed the manager.
    if (UIManager* still = UIManager::instance.Get()) still->HideUiElement(elementToHide);
  }
  postAnimationEvent.Invoke();
}

platform::Task UIButton::DelayedAction(float delay) {
  co_await platform::WaitRealSeconds(delay);
  Navigate();
}

void UIButton::InvokeRealTime(const std::string& method, float delay) {
  StartTask(InvokeRealTimeTask(method, delay));
}

// The name is taken by value so the task keeps its own copy after the caller's string is gone.
platform::Task UIButton::InvokeRealTimeTask(std::string method, float delay) {
  float elapsed = 0;
  while (elapsed < delay) {
    // Time is added before the wait: a delay of 0.05 with 0.02 s frames waits three frames, and a
    // delay of 0 none.
    elapsed += Time().UnscaledDeltaTime();
    co_await platform::NextFrame();
  }
  Object().SendMessage(method);
}

}  // namespace ragdash
