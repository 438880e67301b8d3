#include "app/GameSetup.h"

#include "app/DemoScene.h"
#include "data/DataManager.h"
#include "input/hub/VehicleInputReading.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogSinks.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "platform/system/DataDirectory.h"

namespace ragdash::app {

GameSetup::~GameSetup() {
  if (fileLog_) platform::Log::RemoveSink(fileLog_);
}

bool GameSetup::Prepare(platform::Engine& engine, const AppOptions& options) {
  using namespace platform;
  DataDirectory dataDir = DataDirectory::Prepare(options.dataDir);
  if (!dataDir.IsValid()) {
    Log::Error(dataDir.Error());
    return false;
  }
  auto fileLog = std::make_shared<FileLogSink>((dataDir.Path() / "ragdash.log").string());
  if (fileLog->IsOpen()) {
    fileLog_ = fileLog;
    Log::AddSink(fileLog_);
  }
  auto store = std::make_shared<SqlitePreferencesStore>(dataDir.Path());
  engine.SetService<PreferencesStore>(store);
  DataManager::UseStore(store);

  engine.Random().Seed(options.seed);
  PhysicsWorld::Install(engine);
  VisibilitySystem::Install(engine);
  // The player's car drives on the input hub's reading.
  engine.SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] {
    VehicleInputReading r = ReadVehicleInput();
    return VehicleInput{r.throttle, r.brake, r.steering};
  }));
  RegisterPlatformTypes();
  engine.Scenes().Add("Demo", BuildDemoScene);
  return true;
}

}  // namespace ragdash::app
