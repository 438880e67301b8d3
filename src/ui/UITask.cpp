#include "ui/UITask.h"

#include <algorithm>

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash {

void UITask::Describe(platform::TypeBuilder<UITask>& t) {
  t.Field("actionType", &UITask::actionType)
      .Field("homePos", &UITask::homePos)
      .Field("targetPos", &UITask::targetPos);
}

using platform::Vector2;
using platform::Vector3;
namespace Tweens = platform::Tweens;

namespace {
constexpr float kShowMove = 0.35f;
constexpr float kHideMove = 0.3f;
constexpr float kTurn = 0.5f;
constexpr float kShowGrowAt = 0.2f;
constexpr float kShowGrow = 0.2f;
constexpr float kSmallScale = 0.8f;
}  // namespace

void UITask::UITaskConstructor(UiActionType type, UIElement* target) {
  actionType = type;
  element = target;
}

void UITask::StartTask() { platform::Behaviour::StartTask(Process()); }

platform::Task UITask::Process() {
  taskIsRunning = true;
  duration = BuildAnimation()->Duration();
  // The wait runs on game time but the sequence on real time, so with game time slowed the panel
  // arrives before the task counts as finished.
  co_await platform::WaitSeconds(duration);
  taskIsRunning = false;
  finished = true;
}

std::shared_ptr<platform::Sequence> UITask::BuildAnimation() {
  auto sequence = Tweens::NewSequence();
  sequence->SetUnscaled();
  UIElement* target = element.Get();
  if (!target || (actionType != UiActionType::Show && actionType != UiActionType::Hide)) return sequence;
  platform::SceneObject& object = target->Object();
  platform::RectTransform* rect = object.GetRectTransform();
  if (!rect) rect = &object.AddRectTransform();

  if (actionType == UiActionType::Show) {
    rect->SetWorldPosition({homePos.x, homePos.y, 0});
    target->OnShow.Invoke();
    if (!element) return sequence;
    sequence->Insert(0, Tweens::AnchorPos(object, {0, 0}, kShowMove));
    sequence->Insert(0, Tweens::Rotate(object, {0, 0, 0}, kTurn));
    sequence->Insert(0, Tweens::Scale(object, kSmallScale, 0));
    sequence->Insert(kShowGrowAt, Tweens::Scale(object, 1.0f, kShowGrow));
    // Tracks that arrive early hold their end value to the end of the sequence, so that of two
    // overlapping animations of one element the later one decides every property it ends with.
    float length = sequence->Duration();
    auto anchorHold = Tweens::AnchorPos(object, {0, 0}, length - kShowMove);
    anchorHold->From({0, 0});
    sequence->Insert(kShowMove, anchorHold);
    auto scaleHold = Tweens::Scale(object, 1.0f, length - (kShowGrowAt + kShowGrow));
    scaleHold->From(Vector3::One());
    sequence->Insert(kShowGrowAt + kShowGrow, scaleHold);
  } else {
    target->OnHide.Invoke();
    if (!element) return sequence;
    // A canvas wider than the 1920 it is laid out for (a phone's whole width) needs the way out
    // to be longer by as much, and more for the turn, or a corner stays in sight.
    platform::Vector2 away = targetPos;
    if (const platform::SceneObject* parent = object.Parent(); parent && parent->GetRectTransform())
      away.x += std::max(0.0f, parent->GetRectTransform()->Size().x - 1920) * 1.3f;
    sequence->Insert(0, Tweens::AnchorPos(object, away, kHideMove));
    sequence->Insert(0, Tweens::Rotate(object, {0, 0, 15}, kTurn));
    sequence->Insert(0, Tweens::Scale(object, kSmallScale, sequence->Duration()));
    // The early arrival holds, as for a show.
    auto anchorHold = Tweens::AnchorPos(object, away, sequence->Duration() - kHideMove);
    anchorHold->From(away);
    sequence->Insert(kHideMove, anchorHold);
  }
  return sequence;
}

}  // namespace ragdash
