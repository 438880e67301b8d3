#pragma once

#include <string>
#include <vector>

#include "platform/core/math/Vector2.h"

namespace ragdash::platform {
class Engine;
class SceneObject;
}  // namespace ragdash::platform

namespace ragdash::test {

// A rectangle on the screen, in pixels (origin bottom-left, y up).
struct ScreenBox {
  platform::Vector2 min;
  platform::Vector2 max;

  bool Overlaps(const ScreenBox& other) const;
  // Within `area`, allowing `slack` pixels of rounding.
  bool Inside(const ScreenBox& area, float slack = 0.5f) const;
  std::string Text() const;
};

// Where an interface element is drawn: the bounding box of its rectangle as its transform
// (position, rotation, scale) places it.
ScreenBox DrawnBox(const platform::SceneObject& object);

// The part of the screen the interface shows: the canvas of the first CanvasScaler (what lies
// beside it is covered), else the whole screen.
ScreenBox VisibleArea(platform::Engine& engine);

// For a set of elements that must all be seen and usable at once: one line for each element that
// is missing, not wholly in the visible area, or overlapping another of the set.
std::vector<std::string> LayoutProblems(platform::Engine& engine, const std::vector<platform::SceneObject*>& elements,
                                        const std::vector<std::string>& names);

// One line for each drawn part (an image or a label) of an element recorded hidden that can be
// seen in the visible area.
std::vector<std::string> HiddenElementsInSight(platform::Engine& engine);

}  // namespace ragdash::test
