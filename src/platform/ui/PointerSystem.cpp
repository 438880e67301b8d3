/*
 * Turns queued pointer input into handler calls, once per frame. OnFrameStart clears the per-frame
 * movement and passes queued entries in order to Deliver, which keeps a small press, drag and
 * release state for each pointer id. A press finds its target by hit test; later moves and the
 * release go to that stored target through Send. Handlers may destroy objects or queue input while
 * being called, so targets are held as Refs and the queue is emptied before delivery.
 */
#include "platform/ui/PointerSystem.h"

#include <cmath>
#include <memory>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace ragdash::platform {

namespace {

bool Contains(const SceneObject& object, Vector2 point) {
  const RectTransform* rect = object.GetRectTransform();
  if (!rect) return false;
  Vector3 scale = object.GetTransform().LossyScale();
  // A mirrored object has a negative scale; without abs its size would be negative and no point
  // could lie inside.
  Vector2 size = Vector2::Scale(rect->Size(), {std::abs(scale.x), std::abs(scale.y)});
  Vector3 pivot = rect->WorldPosition();
  // The rectangle's position is that of its pivot. A 200 by 100 box with pivot (0.5, 0.5) at (400,
  // 300) starts at (300, 250).
  Vector2 min = Vector2{pivot.x, pivot.y} - Vector2::Scale(size, rect->Pivot());
  return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
}

bool IsRaycastTarget(const SceneObject& object) {
  for (Behaviour* b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (auto* image = dynamic_cast<Image*>(b); image && image->RaycastTarget()) return true;
    if (dynamic_cast<PointerHandler*>(b)) return true;
  }
  return false;
}

void CollectDepthFirst(SceneObject& object, std::vector<SceneObject*>& out) {
  // An inactive object takes its whole subtree out. Parents go in before their children, so a
  // later place in the list means further on top.
  if (object.IsDestroyed() || !object.ActiveSelf()) return;
  out.push_back(&object);
  for (SceneObject* child : object.Children()) CollectDepthFirst(*child, out);
}

}  // namespace

PointerSystem& PointerSystem::Of(Engine& engine) {
  if (auto* system = engine.FindSystem<PointerSystem>()) return *system;
  auto system = std::make_shared<PointerSystem>();
  engine.AddSystem(system);
  return *system;
}

void PointerSystem::Press(Vector2 position, int pointerId) { queue_.push_back({Kind::Press, position, pointerId}); }
void PointerSystem::Move(Vector2 position, int pointerId) { queue_.push_back({Kind::Move, position, pointerId}); }
void PointerSystem::Release(Vector2 position, int pointerId) {
  queue_.push_back({Kind::Release, position, pointerId});
}

bool PointerSystem::IsPressed(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pressed;
}

const PointerEvent& PointerSystem::Event(int pointerId) { return *PointerFor(pointerId).event; }

PointerSystem::Pointer& PointerSystem::PointerFor(int pointerId) {
  // The first use of an id creates its entry. The event is allocated separately and entries are
  // not erased here, so its address stays valid for handlers that keep it.
  Pointer& pointer = pointers_[pointerId];
  pointer.event->pointerId = pointerId;
  return pointer;
}

SceneObject* PointerSystem::HitTest(Engine& engine, Vector2 position) const {
  std::vector<SceneObject*> objects;
  for (SceneObject* root : engine.ActiveScene().Roots()) CollectDepthFirst(*root, objects);
  // Persistent objects are added last, so the backward search finds them before those of the
  // active scene.
  for (SceneObject* root : engine.PersistentScene().Roots()) CollectDepthFirst(*root, objects);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (Contains(**it, position) && IsRaycastTarget(**it)) return *it;
  return nullptr;
}

SceneObject* PointerSystem::HandlerObjectAt(Engine& engine, Vector2 position) const {
  // The search climbs parents only. An image without a handler on itself or above it gives null
  // and still blocks what lies beneath.
  for (SceneObject* object = HitTest(engine, position); object; object = object->Parent())
    if (!HandlersOn(*object).empty()) return object;
  return nullptr;
}

std::vector<Behaviour*> PointerSystem::HandlersOn(SceneObject& object) {
  std::vector<Behaviour*> handlers;
  for (Behaviour* b : object.Behaviours())
    if (b->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(b)) handlers.push_back(b);
  return handlers;
}

template <typename F>
void PointerSystem::Send(SceneObject* object, const char* what, F&& call) {
  if (!object) return;
  // The target list is fixed before the first call, and each entry is looked up again when its
  // turn comes, because an earlier handler may have destroyed or disabled it.
  std::vector<Ref<Behaviour>> targets;
  for (Behaviour* b : HandlersOn(*object)) targets.emplace_back(b);
  for (const auto& target : targets) {
    Behaviour* b = target.Get();
    if (!b || !b->IsActiveAndEnabled()) continue;
    auto* handler = dynamic_cast<PointerHandler*>(b);
    GuardHook(b, what, [&] { call(*handler); });
  }
}

void PointerSystem::OnFrameStart(Engine& engine) {
  for (auto& [id, pointer] : pointers_) {
    pointer.event->movedThisFrame = false;
    pointer.event->delta = {};
  }
  // Taken out first: a handler may queue more for the next frame.
  auto queued = std::move(queue_);
  // A moved-from vector has unspecified contents, so it is cleared before handlers can add to it.
  queue_.clear();
  for (const auto& q : queued) Deliver(engine, q);
}

void PointerSystem::Deliver(Engine& engine, const Queued& q) {
  Pointer& pointer = PointerFor(q.pointerId);
  PointerEvent& event = *pointer.event;
  switch (q.kind) {
    case Kind::Press: {
      // A second press of a held pointer is dropped, which keeps the first target and press
      // position.
      if (pointer.pressed) return;
      pointer.pressed = true;
      event.position = q.position;
      event.pressPosition = q.position;
      event.dragging = false;
      event.releasedOver = false;
      pointer.target = HandlerObjectAt(engine, q.position);
      Send(pointer.target.Get(), "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(event); });
      return;
    }
    case Kind::Move: {
      // Movement is measured from the last known position and summed: moves of 3 and 4 pixels to
      // the right in one frame give a delta of 7. Unpressed pointers are tracked too, without
      // notifying handlers.
      Vector2 delta = q.position - event.position;
      if (delta == Vector2{}) return;
      event.delta += delta;
      event.position = q.position;
      event.movedThisFrame = true;
      if (!pointer.pressed) return;
      // Distance counts from the press point, not per move, so three steps of 4 pixels in one
      // direction start a drag at 12. That same move then also sends OnDrag.
      if (!event.dragging && (event.position - event.pressPosition).Length() >= kDragThreshold) {
        event.dragging = true;
        Send(pointer.target.Get(), "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(event); });
      }
      if (event.dragging) Send(pointer.target.Get(), "OnDrag", [&](PointerHandler& h) { h.OnDrag(event); });
      return;
    }
    case Kind::Release: {
      if (!pointer.pressed) return;
      // The last stretch is delivered as a move while the pointer still counts as pressed;
      // otherwise handlers would miss the final drag position. It can even start the drag.
      if (q.position != event.position) Deliver(engine, {Kind::Move, q.position, q.pointerId});
      pointer.pressed = false;
      SceneObject* target = pointer.target.Get();
      // Handler objects are compared, not the raw hits, so a release over a child image of a
      // button still counts as over the button.
      event.releasedOver = target && HandlerObjectAt(engine, q.position) == target;
      Send(target, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(event); });
      if (event.dragging) {
        // The drag ends after OnPointerUp, whose handlers still see dragging as true. The target
        // is fetched again because one of them may have destroyed it.
        event.dragging = false;
        Send(pointer.target.Get(), "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(event); });
      }
      pointer.target.Reset();
      return;
    }
  }
}

}  // namespace ragdash::platform
