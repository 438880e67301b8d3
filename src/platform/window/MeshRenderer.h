#pragma once

#include "platform/core/math/Color.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector3.h"
#include "platform/render/RendererBounds.h"

namespace ragdash::platform {

enum class MeshKind { Box = 0, Sphere = 1, Cylinder = 2, Plane = 3, Capsule = 4 };

template <>
struct EnumNames<MeshKind> {
  static EnumNameTable Table() {
    return {{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Plane", 3}, {"Capsule", 4}};
  }
};

// A primitive shape drawn at its object's transform with toon shading. `size` is the shape's
// extent in local units before the transform's scale: a box's edges; a sphere's, cylinder's and
// capsule's width (x, z) and height (y); a plane's width (x) and depth (z), lying flat.
// `offset` moves the shape from the object's origin in local space, so one object can carry a
// shape that is not centred on it.
// The shape's box is also its bounds for the visibility system, so whatever draws a mesh hears
// OnVisible/OnInvisible, headless as in the window.
// A shape under half opacity is drawn see-through, after the solid ones, and casts no shadow.
class MeshRenderer : public RendererBounds {
 public:
  MeshKind Mesh() const { return mesh_; }
  void SetMesh(MeshKind mesh) { mesh_ = mesh; }
  platform::Color Color() const { return color_; }
  void SetColor(platform::Color color) { color_ = color; }
  // Size() is the bounds' size: the shape's extent.
  void SetSize(Vector3 size) { SetBox(Center(), size); }
  Vector3 Offset() const { return Center(); }
  void SetOffset(Vector3 offset) { SetBox(offset, Size()); }

  void CopyLookOnto(SceneObject& target, float opacity) const override;

  static void Describe(TypeBuilder<MeshRenderer>& t);

 private:
  MeshKind mesh_ = MeshKind::Box;
  platform::Color color_ = platform::Color::White();
};

}  // namespace ragdash::platform
