#pragma once

#include <optional>
#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/media/Sprite.h"

namespace ragdash::platform {

// An image of the interface: a tint colour and, optionally, a sprite (else a plain rectangle).
class Image : public Behaviour {
 public:
  platform::Color Color() const { return color_; }
  void SetColor(platform::Color color) { color_ = color; }
  const std::optional<platform::Sprite>& Sprite() const { return sprite_; }
  void SetSprite(std::optional<platform::Sprite> sprite) { sprite_ = std::move(sprite); }
  // A picture file in the assets, loaded by the window backend when it draws.
  const std::string& PicturePath() const { return picturePath_; }
  // Whether it catches pointers (and so hides what lies under it from them).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }

  static void Describe(TypeBuilder<Image>& t);

 private:
  platform::Color color_ = platform::Color::White();
  std::optional<platform::Sprite> sprite_;
  std::string picturePath_;
  bool raycastTarget_ = true;
};

}  // namespace ragdash::platform
