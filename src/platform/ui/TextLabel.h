#pragma once

#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Color.h"

namespace ragdash::platform {

// A text label of the interface: its text, colour and size (in pixels at the reference
// resolution). Drawn by the window backend; headless it only holds its state.
class TextLabel : public Behaviour {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  platform::Color Color() const { return color_; }
  void SetColor(platform::Color color) { color_ = color; }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  // A rim of `outlineWidth` pixels round every letter, so the text reads over any picture;
  // none while the width is 0 or the colour clear.
  platform::Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(platform::Color color) { outlineColor_ = color; }
  float OutlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float width) { outlineWidth_ = width; }

  static void Describe(TypeBuilder<TextLabel>& t);

 private:
  std::string text_;
  platform::Color color_ = platform::Color::White();
  float fontSize_ = 36;
  platform::Color outlineColor_{0, 0, 0, 0};
  float outlineWidth_ = 0;
};

}  // namespace ragdash::platform
