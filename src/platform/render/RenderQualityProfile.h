#pragma once

#include <string>

namespace ragdash::platform {

template <typename T>
class TypeBuilder;

// A named set of render quality settings; scene data authors them, RenderQuality makes one active.
struct RenderQualityProfile {
  std::string name;
  float renderScale = 1;     // fraction of the screen resolution drawn
  int antiAliasing = 0;      // samples per pixel beyond one: 0, 2, 4, 8
  bool shadows = true;
  float shadowDistance = 50;
  // How far from the camera things are drawn, in world units; beyond it the sky colour.
  float drawDistance = 600;
  // The share of tyre marks and particles kept (SkidMarks, Particles), 0..1.
  float effects = 1;

  bool operator==(const RenderQualityProfile&) const = default;

  static void Describe(TypeBuilder<RenderQualityProfile>& t);
};

}  // namespace ragdash::platform
