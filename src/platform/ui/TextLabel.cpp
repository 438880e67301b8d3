/*
 * Registers the label's text, colours, font size and outline width by name, which gives the type
 * description access to private members.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/TextLabel.h"

namespace ragdash::platform {

void TextLabel::Describe(TypeBuilder<TextLabel>& t) {
  t.Field("text", &TextLabel::text_)
      .Field("color", &TextLabel::color_)
      .Field("fontSize", &TextLabel::fontSize_)
      .Field("outlineColor", &TextLabel::outlineColor_)
      .Field("outlineWidth", &TextLabel::outlineWidth_);
}

}  // namespace ragdash::platform
