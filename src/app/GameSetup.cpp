#include "app/GameSetup.h"

#include <filesystem>

#include "app/DemoScene.h"
#include "app/RegisterGameTypes.h"
#include "data/DataManager.h"
#include "input/hub/VehicleInputReading.h"
#include "platform/ads/LocalAdService.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "platform/core/log/RotatingFileLogSink.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/media/ClipSaver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/scenefile/SceneFiles.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "platform/system/AssetDirectory.h"
#include "platform/system/DataDirectory.h"
#include "platform/system/DataFiles.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "platform/ui/PointerSystem.h"
#include "race/DrivingAssists.h"

#ifndef RAGDASH_DEFAULT_ASSETS_DIR
#define RAGDASH_DEFAULT_ASSETS_DIR "assets"
#endif

namespace ragdash::app {
namespace {

// A service that also takes part in the frame (a sound output that mixes on the game's thread,
// an advert's clock) joins the frame loop as well.
template <typename T>
void InstallService(platform::Engine& engine, const std::shared_ptr<T>& service) {
  engine.SetService<T>(service);
  if (auto system = std::dynamic_pointer_cast<platform::EngineSystem>(service)) engine.AddSystem(system);
}

}  // namespace

std::string ResolveAssetsDir(const std::string& assetsDir) {
  return assetsDir.empty() ? std::string(RAGDASH_DEFAULT_ASSETS_DIR) : assetsDir;
}

GameSetup::~GameSetup() {
  // The store writes what is still queued while the log files are there to hear how it went.
  if (store_) store_->Flush();
  if (fileLog_) platform::Log::RemoveSink(fileLog_);
  if (logFile_) platform::Log::RemoveSink(logFile_);
}

std::string GameSetup::StartScene(const std::string& scene) const {
  if (!scene.empty()) return scene;
  return std::filesystem::exists(platform::SceneFiles::ScenePath(assetsDir_, "Menu")) ? "Menu" : "Demo";
}

bool GameSetup::Prepare(platform::Engine& engine, const GameOptions& options) {
  using namespace platform;
  if (!options.logFile.empty()) {
    // First, so that every line of the run reaches it.
    auto logFile = std::make_shared<FileLogSink>(options.logFile);
    if (!logFile->IsOpen()) {
      Log::ErrorFormat("cannot open the log file \"{0}\" for writing", options.logFile);
      return false;
    }
    logFile_ = logFile;
    Log::AddSink(logFile_);
  }
  DataDirectory dataDir = DataDirectory::Prepare(options.dataDir);
  if (!dataDir.IsValid()) {
    Log::Error(dataDir.Error());
    return false;
  }
  PrepareSavedGame(engine, dataDir.Path());
  PrepareServices(engine, options, dataDir.Path());
  PrepareContent(engine, options);
  return true;
}

void GameSetup::PrepareSavedGame(platform::Engine& engine, const std::filesystem::path& dataDir) {
  using namespace platform;
  // Every run appends here: rotated, so that the data directory does not grow for ever.
  auto fileLog = std::make_shared<RotatingFileLogSink>((dataDir / "ragdash.log").string());
  if (fileLog->IsOpen()) {
    fileLog_ = fileLog;
    Log::AddSink(fileLog_);
  } else {
    Log::ErrorFormat("cannot write the log file {0} ({1}); this run's lines go to the console only",
                     (dataDir / "ragdash.log").string(), fileLog->Problem());
  }
  auto store = std::make_shared<SqlitePreferencesStore>(dataDir);
  store_ = store;
  engine.SetService<PreferencesStore>(store);
  // Its writer's log lines reach the log at frame start.
  engine.AddSystem(store);
  // A game that died between a race's end and its result screen still owes the prize.
  if (int paid = DataManager::Of(engine).PayPendingPrize()) {
    Log::InfoFormat("Paid the prize of the last career race, which the game closed before paying: {0}$", paid);
  }
}

void GameSetup::PrepareServices(platform::Engine& engine, const GameOptions& options,
                                const std::filesystem::path& dataDir) {
  using namespace platform;
  // Addresses outside the game: settings.json in the data directory, then the options.
  auto settings = std::make_shared<ServiceSettings>(ServiceSettings::Load(dataDir));
  if (!options.configUrl.empty()) {
    std::string error;
    if (!settings->Set("url", options.configUrl, &error)) Log::Error(error);
  }
  engine.SetService<ServiceSettings>(settings);
  engine.SetService<DataFiles>(std::make_shared<DataFiles>(dataDir));
  std::shared_ptr<SystemServices> services;
  if (options.systemServices) services = options.systemServices(settings->applicationId);
  if (!services) services = std::make_shared<HeadlessSystemServices>(settings->applicationId);
  engine.SetService<SystemServices>(services);
  std::shared_ptr<AudioDevice> audio;
  if (options.audio) audio = options.audio();
  if (!audio) audio = std::make_shared<NullAudioDevice>(/*keepHistory=*/false);
  // The player's music and effects volumes hold from the first sound on.
  const DataManager data = DataManager::Of(engine);
  audio->SetGroupVolume(AudioGroup::Music, data.MusicVolume());
  audio->SetGroupVolume(AudioGroup::Effects, data.EffectsVolume());
  InstallService(engine, audio);
  if (options.ads) InstallService(engine, options.ads);
  else LocalAdService::Install(engine, settings->ads);

  // "Save clip" of the crash's replay writes here.
  engine.SetService<ClipSaver>(std::make_shared<ClipSaver>(ClipSaver::IntoFolder(dataDir / "clips")));

  engine.Random().Seed(options.seed);
  PhysicsWorld::Install(engine);
  VisibilitySystem::Install(engine);
  // The player's car drives on the input hub's reading, with the player's driving aids.
  engine.SetService<VehicleInputSource>(std::make_shared<VehicleInputSource>([] {
    VehicleInputReading r = DrivingAssists::Assisted(ReadVehicleInput());
    return VehicleInput{r.throttle, r.brake, r.steering};
  }));
  // Last, so that a window can put its events just before them and have them count in the
  // frame they arrive; headless, the autopilot scripts them.
  pointers_ = std::make_shared<PointerSystem>();
  engine.AddSystem(pointers_);
  input_ = std::make_shared<HeadlessInputDevice>();
  engine.AddSystem(input_);
  engine.SetService<InputDevice>(input_);
}

void GameSetup::PrepareContent(platform::Engine& engine, const GameOptions& options) {
  using namespace platform;
  assetsDir_ = ResolveAssetsDir(options.assetsDir);
  AssetDirectory::Install(engine, assetsDir_);
  RegisterGameTypes();
  SceneFiles::Install(engine, assetsDir_);
  engine.Scenes().Add("Demo", BuildDemoScene);
}

}  // namespace ragdash::app
