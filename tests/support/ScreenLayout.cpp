/*
 * Turns interface elements into pixel boxes and reports layout faults as readable lines, an empty
 * list meaning that none were found. DrawnBox supplies the boxes and VisibleArea the region they
 * are judged against. LayoutProblems checks a set chosen by the caller, while
 * HiddenElementsInSight searches the engine for its elements.
 */
#include "support/ScreenLayout.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "ui/UIElement.h"

namespace ragdash::test {

using platform::Vector2;
using platform::Vector3;

// Strict comparisons, so boxes that share just an edge do not overlap: (0, 0)-(10, 10) beside (10,
// 0)-(20, 10) fails on 10 < 10.
bool ScreenBox::Overlaps(const ScreenBox& other) const {
  return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
}

bool ScreenBox::Inside(const ScreenBox& area, float slack) const {
  return min.x >= area.min.x - slack && min.y >= area.min.y - slack && max.x <= area.max.x + slack &&
         max.y <= area.max.y + slack;
}

std::string ScreenBox::Text() const {
  char text[96];
  // snprintf stops at the buffer's size, so huge coordinates shorten the text instead of
  // overrunning it.
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", min.x, min.y, max.x, max.y);
  return text;
}

ScreenBox DrawnBox(const platform::SceneObject& object) {
  const platform::RectTransform* rect = object.GetRectTransform();
  if (!rect) return {};
  const Vector2 size = rect->Size();
  // The pivot is the local origin, given as a fraction of the size: 100 x 40 with pivot (0.5, 0.5)
  // runs from (-50, -20) to (50, 20).
  const Vector2 low = -Vector2::Scale(size, rect->Pivot());
  const Vector2 high = low + size;
  // Starts inside out, so the first corner sets both bounds. All four corners are needed because
  // under rotation the extremes may come from either diagonal.
  ScreenBox box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (Vector2 corner : {low, high, Vector2{low.x, high.y}, Vector2{high.x, low.y}}) {
    const Vector3 p = object.GetTransform().TransformPoint({corner.x, corner.y, 0});
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  }
  return box;
}

ScreenBox VisibleArea(platform::Engine& engine) {
  const Vector2 screen{static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight())};
  auto scalers = engine.FindBehaviours<platform::CanvasScaler>();
  if (scalers.empty()) return {{0, 0}, screen};
  Vector2 min, size;
  // AreaFor fills min and size; the box wants the far corner, hence min + size.
  platform::CanvasScaler::AreaFor(screen, scalers.front()->maxAspect, min, size);
  return {min, min + size};
}

// `names` runs parallel to `elements` and must be at least as long, as both are read with the same
// index.
std::vector<std::string> LayoutProblems(platform::Engine& engine, const std::vector<platform::SceneObject*>& elements,
                                        const std::vector<std::string>& names) {
  std::vector<std::string> problems;
  const ScreenBox area = VisibleArea(engine);
  std::vector<ScreenBox> boxes(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i] || !elements[i]->ActiveInHierarchy()) {
      problems.push_back(names[i] + " is missing");
      continue;
    }
    boxes[i] = DrawnBox(*elements[i]);
    if (!boxes[i].Inside(area)) problems.push_back(names[i] + " at " + boxes[i].Text() + " is not wholly in " + area.Text());
  }
  // Starting j after i takes each pair once, so an overlap gives one line and not two.
  for (std::size_t i = 0; i < elements.size(); ++i)
    for (std::size_t j = i + 1; j < elements.size(); ++j)
      if (elements[i] && elements[j] && boxes[i].Overlaps(boxes[j]))
        problems.push_back(names[i] + " " + boxes[i].Text() + " overlaps " + names[j] + " " + boxes[j].Text());
  return problems;
}

std::vector<std::string> HiddenElementsInSight(platform::Engine& engine) {
  std::vector<std::string> problems;
  const ScreenBox area = VisibleArea(engine);
  for (UIElement* element : engine.FindBehaviours<UIElement>()) {
    if (!element->IsHidden()) continue;
    // Held in a std::function so that the lambda can call itself; `path` grows by one name per
    // level, as in "Panel/Title".
    std::function<void(const platform::SceneObject&, const std::string&)> visit =
        [&](const platform::SceneObject& object, const std::string& path) {
          // An object switched off ends the walk for its whole subtree.
          if (!object.ActiveSelf()) return;
          bool drawn = false;
          if (const auto* image = object.GetBehaviour<platform::Image>(); image && image->IsActiveAndEnabled())
            drawn = image->Color().a > 0;
          if (const auto* label = object.GetBehaviour<platform::TextLabel>(); label && label->IsActiveAndEnabled())
            drawn = drawn || !label->Text().empty();
          if (drawn && object.GetRectTransform()) {
            const ScreenBox box = DrawnBox(object);
            // Any overlap counts here, so a hidden element that slid out incompletely is reported
            // even if just a strip of it shows.
            if (box.Overlaps(area)) problems.push_back(element->elementName + " (hidden): " + path + " at " + box.Text() +
                                                       " shows in " + area.Text());
          }
          for (const platform::SceneObject* child : object.Children()) visit(*child, path + "/" + child->Name());
        };
    visit(element->Object(), element->Object().Name());
  }
  return problems;
}

}  // namespace ragdash::test
