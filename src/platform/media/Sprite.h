#pragma once

#include <memory>
#include <optional>

#include "platform/media/Texture.h"

namespace ragdash::platform {

// A rectangle of a texture in pixels, origin at the texture's top-left corner.
struct TextureRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const TextureRect&) const = default;
};

// A point relative to a rectangle: (0, 0) one corner, (1, 1) the opposite one.
struct SpritePivot {
  float x = 0.5f, y = 0.5f;
  bool operator==(const SpritePivot&) const = default;
};

// What an image shows: a rectangle of a shared texture and the point it is placed by.
class Sprite {
 public:
  // Empty when there is no texture or the rectangle is empty or not inside the texture.
  static std::optional<Sprite> Create(std::shared_ptr<const Texture> texture, TextureRect rect, SpritePivot pivot);

  const std::shared_ptr<const Texture>& SourceTexture() const { return texture_; }
  const TextureRect& Rect() const { return rect_; }
  const SpritePivot& Pivot() const { return pivot_; }
  // The rectangle in texture coordinates (0..1), for drawing.
  TextureRect UvRect() const;

 private:
  Sprite(std::shared_ptr<const Texture> texture, TextureRect rect, SpritePivot pivot)
      : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

  std::shared_ptr<const Texture> texture_;
  TextureRect rect_;
  SpritePivot pivot_;
};

}  // namespace ragdash::platform
