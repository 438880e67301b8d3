#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/math/Vector2.h"
#include "platform/render/Camera.h"
#include "platform/render/ViewportRect.h"

namespace ragdash {

// Keeps the camera's picture at the target shape: bars left and right on wider screens, top and
// bottom on taller ones. With a maximum aspect, a wider screen up to that shape is filled whole
// (a phone's 19.5:9 or 20:9), and only a wider one gets bars. Fits again whenever the screen's
// size changes (a resized window, full screen and back).
class CameraCrop : public platform::Behaviour {
 public:
  platform::Vector2 targetAspect{16, 9};
  float maxAspect = 0;  // width / height; 0: none
  platform::Ref<platform::Camera> _camera;

  // Fits the camera's viewport to the current screen size.
  void UpdateCrop();
  // The viewport for a screen of that many pixels.
  static platform::ViewportRect CropFor(float screenWidth, float screenHeight, platform::Vector2 target,
                                        float maxAspect = 0);

  static void Describe(platform::TypeBuilder<CameraCrop>& t);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  int fittedWidth_ = -1, fittedHeight_ = -1;
};

}  // namespace ragdash
