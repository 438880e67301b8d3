/*
 * Registers a mesh's shape, colour and box for reflection, and copies that look onto another
 * object at reduced opacity.
 */
#include "platform/window/MeshRenderer.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh_)
      .Field("color", &MeshRenderer::color_)
      .Field<Vector3>("size", SizeField())
      .Field<Vector3>("offset", CenterField());
}

void MeshRenderer::CopyLookOnto(SceneObject& target, float opacity) const {
  auto* copy = target.AddBehaviour<MeshRenderer>();
  copy->SetMesh(mesh_);
  copy->SetBox(Center(), Size());
  platform::Color color = color_;
  // Scales the alpha already there: 0.8 at opacity 0.5 gives 0.4, below the 0.5 the shadow pass
  // needs, so that copy casts no shadow.
  color.a *= opacity;
  copy->SetColor(color);
}

}  // namespace ragdash::platform
