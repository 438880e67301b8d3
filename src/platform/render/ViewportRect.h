#pragma once

namespace ragdash::platform {

template <typename T>
class TypeBuilder;

// A camera's part of the screen in normalised coordinates: (0, 0) bottom-left, (1, 1) top-right.
struct ViewportRect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;

  constexpr bool operator==(const ViewportRect&) const = default;

  static void Describe(TypeBuilder<ViewportRect>& t);
};

}  // namespace ragdash::platform
