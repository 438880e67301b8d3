/*
 * Works out where a control stands and how large it is, in units of its parent's area. OnCreate
 * records the authored rectangle, Reload fetches the stored size and place, and Apply combines
 * them and writes the result to the rectangle. Apply also keeps the area, centre and size it used,
 * which dragging and the late-frame check build on. A drag changes only share_ until SavePosition
 * stores it.
 */
#include "input/controls/ControlPlacement.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/core/time/Engine.h"

namespace ragdash {

using platform::Vector2;

namespace {
const Vector2 kHalf{0.5f, 0.5f};
}  // namespace

void ControlPlacement::OnCreate() {
  const platform::RectTransform* rect = Object().GetRectTransform();
  // With separate anchors the size delta would not be the control's size. After this return
  // authored_ stays false, and Apply, Contains and MoveBy do nothing.
  if (!rect || rect->AnchorMin() != rect->AnchorMax()) {
    platform::Log::ErrorFormat("ControlPlacement on \"{0}\" needs a rectangle with one anchor point", Object().Name());
    return;
  }
  authoredAnchor_ = rect->AnchorMin();
  authoredPosition_ = rect->AnchoredPosition();
  authoredSize_ = rect->SizeDelta();
  // Apply divides by the authored width, so an empty rectangle must not pass.
  authored_ = authoredSize_.x > 0 && authoredSize_.y > 0;
}

void ControlPlacement::Reload() {
  const DataManager data = DataManager::Of(GetEngine());
  scale_ = static_cast<float>(data.ControlSize()) / 100;
  // Replaces share_ even when nothing is stored, so a moved but unsaved control goes back to its
  // authored place.
  share_ = layoutKey.empty() ? std::nullopt : data.ControlPosition(layoutKey);
  Apply();
}

Vector2 ControlPlacement::AreaSize() const {
  if (const platform::SceneObject* parent = Object().Parent())
    if (const platform::RectTransform* rect = parent->GetRectTransform()) return rect->Size();
  return {static_cast<float>(GetEngine().ScreenWidth()), static_cast<float>(GetEngine().ScreenHeight())};
}

Vector2 ControlPlacement::PixelsPerUnit() const {
  const platform::SceneObject* parent = Object().Parent();
  const platform::Vector3 scale = parent ? parent->GetTransform().LossyScale() : platform::Vector3{1, 1, 1};
  // The floor keeps MoveBy from dividing by zero when the parent is scaled to nothing.
  return {std::max(std::fabs(scale.x), 1e-4f), std::max(std::fabs(scale.y), 1e-4f)};
}

Vector2 ControlPlacement::Clamped(Vector2 centre, Vector2 size, Vector2 area) const {
  // On an area too small for the control, its bottom-left corner wins.
  const Vector2 low = size * 0.5f;
  // With an area 1080 high, a clearance of 190 and a control 200 high, the centre can rise to 1080
  // - 190 - 100 = 790.
  const Vector2 high{area.x - size.x * 0.5f, area.y - topClearance - size.y * 0.5f};
  return {std::max(low.x, std::min(centre.x, high.x)), std::max(low.y, std::min(centre.y, high.y))};
}

void ControlPlacement::Apply() {
  platform::RectTransform* rect = Object().GetRectTransform();
  if (!authored_ || !rect) return;
  const Vector2 area = AreaSize();
  Vector2 size = authoredSize_ * scale_;
  const float shortest = std::min(size.x, size.y);
  // An authored 160 x 200 at 80% becomes 128 x 160. With a minimum of 144 both sides are
  // multiplied by 1.125, giving 144 x 180, so the proportions hold.
  if (shortest < minimumSide) size = size * (minimumSide / shortest);
  // Measured after the minimum is applied, so the offset grows with the real size: 144 / 160 = 0.9
  // in that example, not 0.8.
  const float grown = size.x / authoredSize_.x;
  const Vector2 anchorPoint = Vector2::Scale(authoredAnchor_, area);
  // The way from the pivot to the middle. Clamping works on the middle, while the rectangle is
  // placed by its pivot, so this is added before and taken off again after.
  const Vector2 toCentre = Vector2::Scale(kHalf - rect->Pivot(), size);
  const Vector2 wanted = share_ ? Vector2::Scale(*share_, area) : anchorPoint + authoredPosition_ * grown + toCentre;
  const Vector2 centre = Clamped(wanted, size, area);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(centre - toCentre - anchorPoint);
  appliedArea_ = area;
  appliedCentre_ = centre;
  appliedSize_ = size;
}

void ControlPlacement::OnLateFrame() {
  // The applied area starts at -1 x -1, which differs from a real area, so a control not yet
  // applied is caught here too.
  if (AreaSize() != appliedArea_) Apply();
}

bool ControlPlacement::Contains(Vector2 screenPoint) const {
  const platform::RectTransform* rect = Object().GetRectTransform();
  if (!rect || !authored_) return false;
  const platform::Vector3 scale = GetTransform().LossyScale();
  const Vector2 size = Vector2::Scale(rect->Size(), {std::fabs(scale.x), std::fabs(scale.y)});
  const platform::Vector3 pivot = GetTransform().Position();
  // Stepping back from the pivot by its share of the size gives the bottom-left corner in pixels.
  const Vector2 min = Vector2{pivot.x, pivot.y} - Vector2::Scale(size, rect->Pivot());
  return screenPoint.x >= min.x && screenPoint.y >= min.y && screenPoint.x <= min.x + size.x &&
         screenPoint.y <= min.y + size.y;
}

Vector2 ControlPlacement::CentreShare() const {
  const Vector2 area = appliedArea_;
  if (area.x <= 0 || area.y <= 0) return {};
  return {appliedCentre_.x / area.x, appliedCentre_.y / area.y};
}

void ControlPlacement::BeginMove() { moveFrom_ = appliedCentre_; }

void ControlPlacement::MoveBy(Vector2 pixels) {
  const Vector2 area = AreaSize();
  if (area.x <= 0 || area.y <= 0 || !authored_) return;
  const Vector2 perUnit = PixelsPerUnit();
  // Counted from moveFrom_, which stays fixed during the drag, so repeated calls with the total
  // offset do not add up. Screen pixels are first turned into the parent's units.
  const Vector2 centre = Clamped(moveFrom_ + Vector2{pixels.x / perUnit.x, pixels.y / perUnit.y}, appliedSize_, area);
  share_ = Vector2{centre.x / area.x, centre.y / area.y};
  Apply();
}

void ControlPlacement::SavePosition() {
  if (layoutKey.empty() || !share_) return;
  DataManager::Of(GetEngine()).SetControlPosition(layoutKey, *share_);
}

}  // namespace ragdash
