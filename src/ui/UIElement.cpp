/*
 * Registers five members of the element under text names, so code that works through the type
 * builder can find them by string.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "ui/UIElement.h"

namespace ragdash {

void UIElement::Describe(platform::TypeBuilder<UIElement>& t) {
  t.Field("elementName", &UIElement::elementName)
      .Field("onAppearClip", &UIElement::onAppearClip)
      .Field("isHidden", &UIElement::isHidden)
      .Field("OnShow", &UIElement::OnShow)
      .Field("OnHide", &UIElement::OnHide);
}

}  // namespace ragdash
