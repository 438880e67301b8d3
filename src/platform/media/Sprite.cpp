/*
 * Refuses a bad rectangle before a sprite exists, so UvRect() can use the texture without checking
 * it again.
 */
#include "platform/media/Sprite.h"

namespace ragdash::platform {

std::optional<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, TextureRect rect, SpritePivot pivot) {
  if (!texture) return std::nullopt;
  // Written so that NaN fails every comparison and is refused.
  const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                      rect.x + rect.width <= static_cast<float>(texture->Width()) &&
                      rect.y + rect.height <= static_cast<float>(texture->Height());
  if (!inside) return std::nullopt;
  return Sprite(std::move(texture), rect, pivot);
}

// The size is read from the texture on each call. A 64 by 32 rectangle at (128, 0) in a 256 by 128
// texture gives {0.5, 0, 0.25, 0.25}.
TextureRect Sprite::UvRect() const {
  const auto width = static_cast<float>(texture_->Width());
  const auto height = static_cast<float>(texture_->Height());
  return {rect_.x / width, rect_.y / height, rect_.width / width, rect_.height / height};
}

}  // namespace ragdash::platform
