#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/RigidBody.h"

namespace ragdash::platform {

class PhysicsWorld;

enum class JointKind { Fixed = 0, Hinge = 1, Ball = 2 };

template <>
struct EnumNames<JointKind> {
  static EnumNameTable Table() { return {{"Fixed", 0}, {"Hinge", 1}, {"Ball", 2}}; }
};

// Joins the rigid body of its object to `connectedBody` (or to the world when none) at `anchor`,
// holding them in the placement they had when the joint first formed. A hinge turns about
// `axis` between its limits (its angle: the object's turn about `axis`, right-handed, from that
// placement, against the connected body); a ball swings within a cone about `axis` and twists
// about it. The cone and the twist are centred on that placement turned by `coneCentre` (in the
// object's own frame), so that a ball's first placement need not be the middle of its range: a
// seated person's thigh can still straighten further than it can bend.
// A limit is soft over the last share `softness` of the way from the first placement (a ball's
// cone's middle) to it: the stop starts pushing back there, so that a hard blow is taken up
// before the limit itself. The limit itself holds: a body carried past it within a step is turned
// back to it after the step.
// A joint with a break force breaks when it has to hold more than that; a broken joint with a
// reattach distance forms again, in its first placement, once its anchor comes that close to
// where it belongs on the connected body.
class Joint : public Behaviour {
 public:
  ~Joint() override;

  JointKind Kind() const { return kind_; }
  void SetKind(JointKind kind);
  RigidBody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(RigidBody* body);
  Vector3 Anchor() const { return anchor_; }
  void SetAnchor(Vector3 anchor);
  Vector3 Axis() const { return axis_; }
  void SetAxis(Vector3 axis);
  // Degrees: hinge angle range; ball swing cone half-angle and twist range (plus or minus).
  void SetHingeLimits(float lowerDegrees, float upperDegrees);
  void SetBallLimits(float swingDegrees, float twistDegrees);
  float LowerLimit() const { return lowerLimit_; }
  float UpperLimit() const { return upperLimit_; }
  float SwingLimit() const { return swingLimit_; }
  float TwistLimit() const { return twistLimit_; }
  Quaternion ConeCentre() const { return coneCentre_; }
  void SetConeCentre(Quaternion centre);
  // 0 (a hard stop at the limit) to 0.9.
  float Softness() const { return softness_; }
  void SetSoftness(float softness);
  // Newtons; 0 never breaks.
  float BreakForce() const { return breakForce_; }
  void SetBreakForce(float force);
  float ReattachDistance() const { return reattachDistance_; }
  void SetReattachDistance(float distance) { reattachDistance_ = distance; }

  bool IsBroken() const { return broken_; }
  // Forms the joint again in its first placement.
  void Reattach();

  static void Describe(TypeBuilder<Joint>& t) {
    t.Field("kind", &Joint::kind_)
        .Field("connectedBody", &Joint::connectedBody_)
        .Field("anchor", &Joint::anchor_)
        .Field("axis", &Joint::axis_)
        .Field("lowerLimit", &Joint::lowerLimit_)
        .Field("upperLimit", &Joint::upperLimit_)
        .Field("swingLimit", &Joint::swingLimit_)
        .Field("twistLimit", &Joint::twistLimit_)
        .Field("coneCentre", &Joint::coneCentre_)
        .Field("softness", &Joint::softness_)
        .Field("breakForce", &Joint::breakForce_)
        .Field("reattachDistance", &Joint::reattachDistance_)
        .Method("Reattach", &Joint::Reattach);
  }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  JointKind kind_ = JointKind::Ball;
  Ref<RigidBody> connectedBody_;
  Vector3 anchor_;
  Vector3 axis_{1, 0, 0};
  float lowerLimit_ = -45;
  float upperLimit_ = 45;
  float swingLimit_ = 45;
  float twistLimit_ = 20;
  Quaternion coneCentre_;
  float softness_ = 0;
  float breakForce_ = 0;
  float reattachDistance_ = 0;
  bool broken_ = false;
  // The placement the joint holds, in each body's frame (the world's when unconnected); kept
  // while the joint takes no part, so that it forms again where it first formed.
  bool framesSet_ = false;
  Vector3 framePositionA_, framePositionB_;
  Quaternion frameRotationA_, frameRotationB_;
  PhysicsWorld* world_ = nullptr;
  void* handle_ = nullptr;
};

}  // namespace ragdash::platform
