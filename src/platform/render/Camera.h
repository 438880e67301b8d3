#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/render/ViewportRect.h"

namespace ragdash::platform {

// A camera: where on the screen it draws (normalised viewport) and the colour behind the scene.
class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* Main(Engine& engine);

  const ViewportRect& Rect() const { return rect_; }
  // Each edge is kept inside the screen.
  void SetRect(ViewportRect rect);
  platform::Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(platform::Color color) { background_ = color; }
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  // The enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& AllEnabled(Engine& engine);

  static void Describe(TypeBuilder<Camera>& t);

 protected:
  void OnRegistration(bool joined) override;

 private:
  ViewportRect rect_;
  platform::Color background_{0.19f, 0.3f, 0.47f, 1};
  float fieldOfView_ = 60;
};

}  // namespace ragdash::platform
