/*
 * Registers the tint, picture path and raycast flag by name, but not the sprite.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/Image.h"

namespace ragdash::platform {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("color", &Image::color_).Field("picture", &Image::picturePath_).Field("raycastTarget", &Image::raycastTarget_);
}

}  // namespace ragdash::platform
