/*
 * Gives each driver the other cars' positions and velocities, copied from a snapshot that the
 * views of one engine share. The first call in a physics step fills it and later calls reuse it,
 * while the scene and the list of cars stay unchanged. Each view then filters out its own car into
 * a list it keeps.
 */
#include "platform/physics/TrafficView.h"

#include <memory>

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace ragdash::platform {

const std::vector<TrafficCar>& TrafficView::Around(const SceneObject& self) {
  Engine& engine = self.GetEngine();
  if (engine_ != &engine) {
    engine_ = &engine;
    std::shared_ptr<Snapshot> shared = engine.SharedService<Snapshot>();
    if (!shared) {
      shared = std::make_shared<Snapshot>();
      engine.SetService(shared);
    }
    // The plain pointer outlives the local shared_ptr because the engine keeps the service.
    snapshot_ = shared.get();
  }
  Snapshot& snapshot = *snapshot_;
  const BehaviourRegistry<VehicleController>& registry = engine.Registry<VehicleController>();
  // Inside a physics step the drivers look before anything moves; outside one, always afresh.
  const long step = engine.Time().InPhysicsStep() ? engine.Time().PhysicsStepCount() : -1;
  // In step 12 the first driver finds another step number and refills; the next finds 12 and
  // reuses it. Outside a step the number is -1, which forces a refill.
  if (step < 0 || snapshot.step != step || snapshot.sceneChanges != Transform::SceneChanges() ||
      snapshot.members != registry.Revision()) {
    snapshot.step = step;
    snapshot.sceneChanges = Transform::SceneChanges();
    snapshot.members = registry.Revision();
    snapshot.objects.clear();
    snapshot.cars.clear();
    for (const VehicleController* car : registry.Members()) {
      const RigidBody* body = car->Body();
      // Both lists grow together, so one index names the same car in each when self is left out
      // below.
      snapshot.objects.push_back(&car->Object());
      snapshot.cars.push_back({car->GetTransform().Position(), body ? body->Velocity() : Vector3{}});
    }
  }
  around_.clear();
  for (std::size_t i = 0; i < snapshot.cars.size(); ++i)
    if (snapshot.objects[i] != &self) around_.push_back(snapshot.cars[i]);
  return around_;
}

}  // namespace ragdash::platform
