#pragma once

// Conversions between the engine's maths and Bullet's, for the physics files that talk to Bullet.
#include <btBulletDynamicsCommon.h>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()).Normalized(); }

}  // namespace ragdash::platform
