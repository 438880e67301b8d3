#pragma once

#include <vector>

#include "platform/core/scene/Behaviour.h"

namespace ragdash::platform {

// A soft dark oval on the ground under its object, turned with the object's heading: the shadow
// drawn when the quality profile has real shadows off. It grows fainter as the object rises, so a
// body in the air reads as off the ground. `width` across and `length` along the object's forward
// axis, in world units.
class BlobShadow : public Behaviour {
 public:
  float Width() const { return width_; }
  float Length() const { return length_; }
  void SetSize(float width, float length) {
    width_ = width;
    length_ = length;
  }

  // The enabled blobs on active objects, in the order they were enabled.
  static const std::vector<BlobShadow*>& AllEnabled(Engine& engine);

  static void Describe(TypeBuilder<BlobShadow>& t);

 protected:
  void OnRegistration(bool joined) override;

 private:
  float width_ = 1;
  float length_ = 1;
};

}  // namespace ragdash::platform
