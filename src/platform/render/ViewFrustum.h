#pragma once

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class Camera;
class Engine;

// What a camera sees: a perspective pyramid along its forward axis between the near and far
// planes, as wide as its part of the screen.
struct ViewFrustum {
  static constexpr float kNearPlane = 0.3f;
  static constexpr float kFarPlane = 1000;

  Vector3 position;
  Quaternion rotation;
  float verticalFieldOfView = 60;  // degrees
  float aspect = 16.0f / 9.0f;     // width over height

  // Kept from the values above by Prepare (Of does it), so that each box test is arithmetic only.
  float tanY = 0;
  float tanX = 0;
  Quaternion toCamera;

  static ViewFrustum Of(const Camera& camera, const Engine& engine);
  void Prepare();
  // Whether any part of the box with these eight world corners may be in view (a box that
  // lies wholly outside one plane is out; near the edges this errs towards visible).
  bool MayContain(const Vector3 (&corners)[8]) const;
  // Where a sphere around a box's corners lies: the box is in view when the sphere is wholly
  // inside, out of it when the sphere is wholly outside one plane, and only a box near a plane
  // needs its corners tested. The slack is far beyond rounding, so the answer is the corners'.
  enum class Sphere { Inside, Outside, NearAPlane };
  Sphere Classify(Vector3 sphereCenter, float sphereRadius) const { return Classify(sphereCenter, sphereRadius, kAllPlanes); }
  // The same over some of the planes (bit i for plane i), with the planes the sphere is near
  // in `near`: a sphere inside a larger one that lies wholly inside the other planes needs
  // testing only against these, and still comes to the corners' answer.
  static constexpr unsigned kAllPlanes = 0x3f;
  Sphere Classify(Vector3 sphereCenter, float sphereRadius, unsigned planes, unsigned* near = nullptr) const;
  // The corners' answer, found from the sphere where it can be.
  bool MayContain(const Vector3 (&corners)[8], Vector3 sphereCenter, float sphereRadius) const;

 private:
  // Each plane as the world-space gradient of how far a point is outside it (0 on the plane),
  // with the gradient's length; the corner test's camera-space values are these, to rounding.
  struct Plane {
    Vector3 gradient;
    float offset = 0;  // added to gradient . (point - position)
    float length = 0;
  };
  Plane planes_[6];
};

}  // namespace ragdash::platform
