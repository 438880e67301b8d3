#include "platform/physics/VehicleController.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/AiDriver.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace ragdash::platform {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kCoastForce = 250;       // newtons of rolling resistance with no pedal pressed
constexpr float kReverseShare = 0.5f;    // reverse drives with half the torque
constexpr float kMaxReverseKmh = 30;
constexpr float kDegrees = 3.14159265f / 180.0f;

// The same value to the bit (so that a wheel placed from it would land exactly where it did).
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const btVector3& a, const btVector3& b) { return Same(a.x(), b.x()) && Same(a.y(), b.y()) && Same(a.z(), b.z()); }
bool Same(const btTransform& a, const btTransform& b) {
  return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) &&
         Same(a.getBasis()[1], b.getBasis()[1]) && Same(a.getBasis()[2], b.getBasis()[2]);
}

// Wheel rays see what the chassis collides with, never the chassis itself or triggers.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(PhysicsWorld& world, const RigidBody& chassis) : world_(world), chassis_(chassis) {}
  void SetMask(std::uint32_t mask) { mask_ = mask; }
  // The vehicle casts each wheel's ray in the wheels' order every update, so the n-th ray of an
  // update is wheel n's.
  const Ref<SceneObject>& Ground(int wheel) const { return ground_[wheel]; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Vector3 start = FromBt(from);
    Vector3 along = FromBt(to) - start;
    float length = along.Length();
    auto hit = world_.Raycast(start, along, length, mask_, &chassis_);
    Ref<SceneObject>& ground = ground_[next_];
    next_ = (next_ + 1) % 4;
    SceneObject* found = hit && hit->collider ? &hit->collider->Object() : nullptr;
    if (ground.Get() != found) ground = found;
    if (!hit) return nullptr;
    result.m_hitPointInWorld = ToBt(hit->point);
    result.m_hitNormalInWorld = ToBt(hit->normal);
    result.m_distFraction = hit->distance / length;
    return &world_;  // the vehicle only asks whether something was hit
  }

 private:
  PhysicsWorld& world_;
  const RigidBody& chassis_;
  std::uint32_t mask_ = 0xffffffffu;
  Ref<SceneObject> ground_[4];
  int next_ = 0;
};

}  // namespace

// The vehicle keeps a plain pointer to the raycaster, so it is declared after it and destroyed
// before it.
struct VehicleController::Backend {
  PhysicsWorld* world = nullptr;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  // What each wheel's visual was last placed from, and the pose that gave it; a wheel whose
  // chassis, steering, spin, suspension and own pose are all as they were stays where it is.
  struct Placed {
    const SceneObject* wheel = nullptr;
    std::uint64_t revision = 0;
    float steering = 0, rotation = 0, suspension = 0;
  };
  Placed placed[4];
  btTransform placedChassis;
  bool chassisPlaced = false;
};

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() { Release(); }

// The finite check comes first because clamp would let a NaN through, and from here it would reach
// the forces on the chassis.
void VehicleController::SetThrottle(float throttle) { throttle_ = std::isfinite(throttle) ? std::clamp(throttle, -1.0f, 1.0f) : 0; }
void VehicleController::SetBrake(float brake) { brake_ = std::isfinite(brake) ? std::clamp(brake, 0.0f, 1.0f) : 0; }
void VehicleController::SetSteering(float steering) {
  steering_ = std::isfinite(steering) ? std::clamp(steering, -1.0f, 1.0f) : 0;
}

RigidBody* VehicleController::Body() const { return body_.Get(Object()); }

VehicleController::WheelContact VehicleController::Wheel(int index) const {
  WheelContact contact;
  if (!backend_ || !backend_->vehicle || index < 0 || index >= std::min(backend_->vehicle->getNumWheels(), 4))
    return contact;
  const btWheelInfo& info = backend_->vehicle->getWheelInfo(index);
  if (!info.m_raycastInfo.m_isInContact) return contact;
  contact.onGround = true;
  contact.point = FromBt(info.m_raycastInfo.m_contactPointWS);
  contact.ground = backend_->raycaster->Ground(index);
  contact.skid = std::clamp(1 - static_cast<float>(info.m_skidInfo), 0.0f, 1.0f);
  return contact;
}

// Only the part of the velocity along the forward axis counts: 10 m/s straight ahead reads 36, the
// same speed straight sideways reads 0.
float VehicleController::CurrentSpeed() const {
  const RigidBody* body = Body();
  if (!body) return 0;
  return Vector3::Dot(body->Velocity(), GetTransform().Forward()) * kKmh;
}

bool VehicleController::DrivenByAi() const {
  const AiDriver* ai = ai_.Get(Object());
  return ai && ai->IsActiveAndEnabled();
}

// The vehicle itself is not made here but in the first BeforeStep that finds a Bullet body.
// Without a physics world there is no backend, and OnLateFrame does nothing.
void VehicleController::OnEnabled() {
  PhysicsWorld* world = PhysicsWorld::Of(GetEngine());
  if (!world) return;
  backend_ = std::make_unique<Backend>();
  backend_->world = world;
  world->AddStepAction(this, [this](float step) { BeforeStep(step); });
}

void VehicleController::OnDisabled() { Release(); }

const std::vector<VehicleController*>& VehicleController::AllEnabled(Engine& engine) {
  return engine.Registry<VehicleController>().Members();
}

void VehicleController::OnRegistration(bool joined) {
  GetEngine().Registry<VehicleController>().JoinOrLeave(*this, joined);
}

// Runs on disabling and again on destruction, so a missing backend is fine. The Bullet world holds
// a plain pointer to the vehicle, which must be taken out before the reset frees it.
void VehicleController::Release() {
  if (!backend_) return;
  if (backend_->vehicle) backend_->world->BulletWorld().removeAction(backend_->vehicle.get());
  backend_->world->RemoveStepActions(this);
  backend_.reset();
}

void VehicleController::BeforeStep(float step) {
  FollowBody();
  if (!backend_->vehicle) return;
  AimWheelRays();
  if (!DrivenByAi() && playerControlled_) ReadPlayerInput();
  const float speed = CurrentSpeed();
  DriveAndBrake(speed, step);
  const float steer = SteerAngle(speed);
  Steer(steer);
  CountWheelsOnGround();
  if (steeringAssist_ && wheelsOnGround_ >= 2) AssistSteering(steer, step);
}

void VehicleController::FollowBody() {
  Backend& b = *backend_;
  RigidBody* body = Body();
  btRigidBody* chassis = body ? b.world->BulletBody(*body) : nullptr;
  if (chassis == b.chassis) return;
  // The body was rebuilt or left the world: the vehicle forms again on whatever is there now.
  if (b.vehicle) b.world->BulletWorld().removeAction(b.vehicle.get());
  b.vehicle.reset();
  b.raycaster.reset();
  b.chassis = chassis;
  b.chassisPlaced = false;
  if (!chassis) return;
  b.raycaster = std::make_unique<WheelRaycaster>(*b.world, *body);
  btRaycastVehicle::btVehicleTuning tuning;
  b.vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, b.raycaster.get());
  b.vehicle->setCoordinateSystem(0, 1, 2);
  chassis->setActivationState(DISABLE_DEACTIVATION);
  Vector3 com = body->CenterOfMass();
  const Vector3 corners[4] = {{-halfTrack_, wheelHeight_, frontAxle_},
                              {halfTrack_, wheelHeight_, frontAxle_},
                              {-halfTrack_, wheelHeight_, rearAxle_},
                              {halfTrack_, wheelHeight_, rearAxle_}};
  float mass = std::max(body->Mass(), 1.0f);
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& wheel = b.vehicle->addWheel(ToBt(corners[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             suspensionRestLength_, wheelRadius_, tuning, i < 2);
    wheel.m_suspensionStiffness = suspensionStiffness_;
    wheel.m_wheelsDampingRelaxation = suspensionDamping_;
    wheel.m_wheelsDampingCompression = suspensionDamping_ * 0.7f;
    wheel.m_frictionSlip = tyreGrip_;
    wheel.m_rollInfluence = rollInfluence_;
    wheel.m_maxSuspensionForce = mass * 9.81f * 4;
    wheel.m_maxSuspensionTravelCm = suspensionRestLength_ * 100;
  }
  b.world->BulletWorld().addAction(b.vehicle.get());
}

void VehicleController::AimWheelRays() {
  Backend& b = *backend_;
  std::uint32_t ground = groundLayers_.empty() ? 0xffffffffu : 0;
  for (int layer : groundLayers_)
    if (layer >= 0 && layer < PhysicsWorld::kLayerCount) ground |= 1u << layer;
  std::uint32_t mask = 0;
  for (int layer = 0; layer < PhysicsWorld::kLayerCount; ++layer)
    if (b.world->LayersCollide(Object().Layer(), layer)) mask |= 1u << layer;
  mask &= ground;
  b.raycaster->SetMask(mask);
}

void VehicleController::ReadPlayerInput() {
  const VehicleInputSource* source = GetEngine().Service<VehicleInputSource>();
  VehicleInput input = source ? source->Read() : VehicleInput{};
  SetThrottle(input.throttle);
  SetBrake(input.brake);
  SetSteering(input.steering);
}

void VehicleController::DriveAndBrake(float speed, float step) {
  float drive = std::max(throttle_, 0.0f);
  float braking = brake_;
  if (braking > 0 && speed < 1) {  // stopped: the brake pedal drives backwards
    drive = -braking * kReverseShare;
    braking = 0;
  }
  if (held_) {
    drive = 0;
    braking = 1;
  }
  float force = engineTorque_ / std::max(wheelRadius_, 0.05f) * drive;
  if ((force > 0 && speed >= maxSpeed_) || (force < 0 && speed <= -kMaxReverseKmh)) force = 0;
  float subStep = step / PhysicsWorld::kSubSteps;
  float brakeImpulse = (braking * brakeForce_ + (drive == 0 ? kCoastForce : 0)) / 4 * subStep;
  btRaycastVehicle& vehicle = *backend_->vehicle;
  for (int i = 0; i < 4; ++i) {
    vehicle.getWheelInfo(i).m_frictionSlip = tyreGrip_;
    vehicle.applyEngineForce(i < 2 ? 0 : force / 2, i);  // the rear wheels drive
    vehicle.setBrake(brakeImpulse, i);
  }
}

float VehicleController::SteerAngle(float speed) const {
  // The faster the car, the less its front wheels turn.
  float speedFactor = 1 / (1 + std::fabs(speed) / 120);
  return steering_ * maxSteerAngle_ * kDegrees * speedFactor;
}

void VehicleController::Steer(float angle) {
  for (int i = 0; i < 4; ++i) backend_->vehicle->setSteeringValue(i < 2 ? angle : 0, i);
}

void VehicleController::CountWheelsOnGround() {
  const btRaycastVehicle& vehicle = *backend_->vehicle;
  wheelsOnGround_ = 0;
  for (int i = 0; i < vehicle.getNumWheels(); ++i)
    if (vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact) ++wheelsOnGround_;
}

void VehicleController::AssistSteering(float steerAngle, float step) {
  btRigidBody& chassis = *backend_->chassis;
  const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
  btVector3 right = basis.getColumn(0), up = basis.getColumn(1), forward = basis.getColumn(2);
  btVector3 v = chassis.getLinearVelocity();
  float keepSlide = std::pow(std::clamp(1 - assistLinear_, 0.0f, 1.0f), step);
  v -= right * (v.dot(right) * (1 - keepSlide));
  chassis.setLinearVelocity(v);
  btVector3 w = chassis.getAngularVelocity();
  float wheelbase = std::max(Wheelbase(), 0.5f);
  // Positive steering turns right: a positive turn about up carries forward (+z) towards +x.
  float wanted = v.dot(forward) * std::tan(steerAngle) / wheelbase;
  float yaw = w.dot(up);
  float keepYaw = std::pow(std::clamp(1 - assistAngular_, 0.0f, 1.0f), step);
  float newYaw = wanted + (yaw - wanted) * keepYaw;
  chassis.setAngularVelocity(w + up * (newYaw - yaw));
}

void VehicleController::OnLateFrame() {
  // The wheels' pictures: where nothing is drawn they stay as they are (nothing reads them).
  if (!backend_ || !backend_->vehicle || !GetEngine().Drawn()) return;
  Backend& b = *backend_;
  btRaycastVehicle& vehicle = *b.vehicle;
  int count = std::min<int>(static_cast<int>(wheelObjects_.size()), vehicle.getNumWheels());
  // Between physics steps (one frame in six at 60 a second) nothing a wheel hangs on has moved.
  // A chassis with a motion state is placed from that, which is not compared: always placed then.
  const btTransform& chassis = b.chassis->getCenterOfMassTransform();
  const bool chassisStill = b.chassisPlaced && !b.chassis->getMotionState() && Same(chassis, b.placedChassis);
  for (int i = 0; i < count; ++i) {
    SceneObject* wheel = wheelObjects_[i].Get();
    if (!wheel) continue;
    btWheelInfo& info = vehicle.getWheelInfo(i);
    Backend::Placed* placed = i < 4 ? &b.placed[i] : nullptr;
    if (placed && chassisStill && placed->wheel == wheel && Same(placed->steering, info.m_steering) &&
        Same(placed->rotation, info.m_rotation) && Same(placed->suspension, info.m_raycastInfo.m_suspensionLength) &&
        placed->revision == wheel->GetTransform().PoseRevision())
      continue;  // placing it again would put it where it is
    // Placing the wheel's picture resets what its ray found, which the next step reads (how many
    // wheels touch the ground), so that is kept.
    const btWheelInfo::RaycastInfo found = info.m_raycastInfo;
    vehicle.updateWheelTransform(i, true);
    info.m_raycastInfo = found;
    const btTransform& t = vehicle.getWheelTransformWS(i);
    btQuaternion q = t.getRotation();
    wheel->GetTransform().SetPosition(FromBt(t.getOrigin()));
    wheel->GetTransform().SetRotation(Quaternion(q.x(), q.y(), q.z(), q.w()));
    if (placed)
      *placed = {wheel, wheel->GetTransform().PoseRevision(), info.m_steering, info.m_rotation,
                 info.m_raycastInfo.m_suspensionLength};
  }
  b.placedChassis = chassis;
  b.chassisPlaced = true;
}

}  // namespace ragdash::platform
