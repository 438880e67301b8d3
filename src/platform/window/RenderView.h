#pragma once

#include <array>

#include "platform/core/math/Color.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class Engine;

// What one frame of the 3D view needs to know, gathered from the engine's main camera, the
// active render quality profile and the global shader values.
struct RenderView {
  Vector3 position{0, 3, -8};
  Quaternion rotation = Quaternion::Euler(15, 0, 0);
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000;
  std::array<float, 4> viewport{0, 0, 1, 1};  // x, y, width, height, normalised
  Color background{0.49f, 0.71f, 0.92f, 1};
  // Sky overhead when it shades from the background at the horizon; none: one flat colour.
  bool skyGradient = false;
  Color zenith{0.25f, 0.5f, 0.85f, 1};
  std::array<float, 4> lightDirection{0.4f, 0.8f, 0.3f, 0};  // towards the light ("_LightDir")
  // Quality.
  float resolutionScale = 1;
  int antiAliasing = 4;  // samples; 0 none
  float drawDistance = 600;
  // Shadows from the light, out to this distance from the camera; off (blob shadows) without.
  bool shadows = false;
  float shadowDistance = 0;
  // Ground.
  bool drawGround = true;
  float groundHeight = 0;
  Color groundColor{0.36f, 0.6f, 0.3f, 1};

  static RenderView Of(Engine& engine);
};

}  // namespace ragdash::platform
