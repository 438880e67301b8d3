#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

// Stacks the active child elements of its rectangle in a column from the top, `spacing` pixels
// apart, each centred across the width; rows added later (a list filled at run time) join the
// column at the next late frame.
class VerticalLayout : public Behaviour {
 public:
  float spacing = 0;

  void Arrange();

  static void Describe(TypeBuilder<VerticalLayout>& t) { t.Field("spacing", &VerticalLayout::spacing); }

 protected:
  void OnLateFrame() override { Arrange(); }
};

}  // namespace ragdash::platform
