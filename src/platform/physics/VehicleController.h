#pragma once

#include <memory>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/SiblingBehaviour.h"
#include "platform/core/reflect/FieldCheck.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/physics/VehicleInputSource.h"

namespace ragdash::platform {

class AiDriver;
class RigidBody;

// A four-wheeled car on Bullet's raycast vehicle, on the rigid body of its object. The rear
// wheels drive, the front wheels steer. Each physics step it takes its pedals and steering from
// the engine's VehicleInputSource while player-controlled and no enabled AI driver is on its
// object; otherwise from whoever sets them (SetThrottle, SetBrake, SetSteering).
//
// Wheels sit at (±halfTrack, wheelHeight, frontAxle) and (±halfTrack, wheelHeight, rearAxle)
// in the car's local space, the suspension hanging down from there.
class VehicleController : public Behaviour {
 public:
  VehicleController();
  ~VehicleController() override;

  // Newton metres at the driven axle.
  float EngineTorque() const { return engineTorque_; }
  void SetEngineTorque(float torque) { engineTorque_ = torque; }
  // Signed speed along the car's forward axis, km/h.
  float CurrentSpeed() const;
  // The rigid body of its object that it rides on, if any.
  RigidBody* Body() const;
  float MaxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float kmh) { maxSpeed_ = kmh; }
  float MaxSteerAngle() const { return maxSteerAngle_; }
  // Newtons, all wheels together, at the full brake pedal.
  float BrakeForce() const { return brakeForce_; }

  void SetThrottle(float throttle);
  void SetBrake(float brake);
  void SetSteering(float steering);
  float Throttle() const { return throttle_; }
  float Brake() const { return brake_; }
  float Steering() const { return steering_; }

  // Held on the start line: the brakes full on and no drive, whatever the pedals ask (they are
  // still read, so the start can see who jumped it).
  bool Held() const { return held_; }
  void SetHeld(bool held) { held_ = held; }

  // Whether it reads the player's input when no AI driver drives it.
  bool PlayerControlled() const { return playerControlled_; }
  void SetPlayerControlled(bool player) { playerControlled_ = player; }

  // Steering assist: each second it takes `linear` of the sideways slide out of the car's
  // motion and `angular` of the yaw that the steering does not ask for.
  bool SteeringAssist() const { return steeringAssist_; }
  void SetSteeringAssist(bool on) { steeringAssist_ = on; }
  float SteeringAssistLinearStrength() const { return assistLinear_; }
  float SteeringAssistAngularStrength() const { return assistAngular_; }
  void SetSteeringAssistLinearStrength(float strength) { assistLinear_ = strength; }
  void SetSteeringAssistAngularStrength(float strength) { assistAngular_ = strength; }

  // Tyre friction coefficient.
  float TyreGrip() const { return tyreGrip_; }
  void SetTyreGrip(float grip) { tyreGrip_ = grip; }

  // The layers the wheels can stand on (their rays see nothing else); empty: every layer the car
  // collides with.
  const std::vector<int>& GroundLayers() const { return groundLayers_; }
  void SetGroundLayers(std::vector<int> layers) { groundLayers_ = std::move(layers); }

  // Wheel objects placed each drawn frame where the wheels are (their pictures; where nothing is
  // drawn they stay put): front left, front right, rear left, rear right (scene files:
  // "wheelObjects").
  void SetWheelObjects(std::vector<Ref<SceneObject>> wheels) { wheelObjects_ = std::move(wheels); }

  // Wheels touching the ground as of the last step.
  int WheelsOnGround() const { return wheelsOnGround_; }
  // What one wheel stands on as of the last physics step.
  struct WheelContact {
    bool onGround = false;
    Vector3 point;            // where its ray met the ground
    Ref<SceneObject> ground;  // the object of the collider under it
    float skid = 0;           // 0 the tyre grips .. 1 its forces are all beyond its grip: it slides
  };
  // Front left, front right, rear left, rear right; off the ground for a car not in the world yet.
  WheelContact Wheel(int index) const;
  float WheelRadius() const { return wheelRadius_; }
  float Wheelbase() const { return frontAxle_ - rearAxle_; }

  // The enabled cars on active objects, in the order they were enabled.
  static const std::vector<VehicleController*>& AllEnabled(Engine& engine);

  static void Describe(TypeBuilder<VehicleController>& t) {
    t.Field("engineTorque", &VehicleController::engineTorque_, FieldCheck::Above(0.0f, "a car without torque never moves"))
        .Field("maxSpeed", &VehicleController::maxSpeed_, FieldCheck::Above(0.0f, "a car without speed never moves"))
        .Field("brakeForce", &VehicleController::brakeForce_, FieldCheck::AtLeast(0.0f, "brakes cannot push the car"))
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle_, FieldCheck::Between(0.0f, 90.0f, "the degrees a front wheel turns"))
        .Field("playerControlled", &VehicleController::playerControlled_)
        .Field("steeringAssist", &VehicleController::steeringAssist_)
        .Field("steeringAssistLinearStrength", &VehicleController::assistLinear_)
        .Field("steeringAssistAngularStrength", &VehicleController::assistAngular_)
        .Field("frontAxle", &VehicleController::frontAxle_)
        .Field("rearAxle", &VehicleController::rearAxle_)
        .Field("halfTrack", &VehicleController::halfTrack_)
        .Field("wheelHeight", &VehicleController::wheelHeight_)
        .Field("wheelRadius", &VehicleController::wheelRadius_, FieldCheck::Between(0.01f, 10.0f, "a wheel's radius in metres"))
        .Field("suspensionRestLength", &VehicleController::suspensionRestLength_, FieldCheck::Between(0.0f, 10.0f, "the spring's length in metres"))
        .Field("suspensionStiffness", &VehicleController::suspensionStiffness_, FieldCheck::Above(0.0f, "a car without springs sinks through the road"))
        .Field("suspensionDamping", &VehicleController::suspensionDamping_)
        .Field("tyreGrip", &VehicleController::tyreGrip_, FieldCheck::Above(0.0f, "a car without grip never moves"))
        .Field("rollInfluence", &VehicleController::rollInfluence_)
        .Field("wheelObjects", &VehicleController::wheelObjects_)
        .Field("groundLayers", &VehicleController::groundLayers_);
  }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void OnRegistration(bool joined) override;

 private:
  struct Backend;
  // One physics step, in order: the vehicle on the current body, the wheels' rays, the player's
  // pedals, drive and brakes, steering, the wheels on the ground, the steering assist.
  void BeforeStep(float step);
  void FollowBody();
  void AimWheelRays();
  void ReadPlayerInput();
  void DriveAndBrake(float speed, float step);
  float SteerAngle(float speed) const;  // radians at the front wheels
  void Steer(float angle);
  void CountWheelsOnGround();
  void AssistSteering(float steerAngle, float step);
  bool DrivenByAi() const;
  void Release();

  float engineTorque_ = 1500;
  float maxSpeed_ = 180;
  std::vector<int> groundLayers_;
  float brakeForce_ = 9000;  // newtons, all wheels together
  float maxSteerAngle_ = 32;
  bool playerControlled_ = true;
  bool held_ = false;
  bool steeringAssist_ = false;
  float assistLinear_ = 0.5f;
  float assistAngular_ = 0.5f;
  float frontAxle_ = 1.3f;
  float rearAxle_ = -1.3f;
  float halfTrack_ = 0.8f;
  float wheelHeight_ = 0.0f;
  float wheelRadius_ = 0.35f;
  float suspensionRestLength_ = 0.35f;
  float suspensionStiffness_ = 40;
  float suspensionDamping_ = 4;
  float tyreGrip_ = 2.5f;
  float rollInfluence_ = 0.15f;
  // Optional wheel bodies, front left, front right, rear left, rear right; placed each frame.
  std::vector<Ref<SceneObject>> wheelObjects_;

  float throttle_ = 0;
  float brake_ = 0;
  float steering_ = 0;
  int wheelsOnGround_ = 0;
  SiblingBehaviour<RigidBody> body_;
  SiblingBehaviour<AiDriver> ai_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace ragdash::platform
