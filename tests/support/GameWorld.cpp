#include "support/GameWorld.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "input/hub/VehicleInputReading.h"
#include "platform/ads/LocalAdService.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/scenefile/SceneFiles.h"
#include "platform/system/AssetDirectory.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "platform/ui/TextLabel.h"
#include "support/GameTypes.h"
#include "support/LocalHttpServer.h"
#include "support/ScreenLayout.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash::test {

namespace {
const std::string kAssets = RAGDASH_SOURCE_DIR "/assets";
}

GameWorld::GameWorld()
    : store(std::make_shared<platform::SqlitePreferencesStore>(dataDir.Path())),
      audio(std::make_shared<platform::NullAudioDevice>()),
      http(std::make_shared<platform::HttpClient>()),
      settings(std::make_shared<platform::ServiceSettings>()) {
  RegisterAllGameTypes();

  platform::Engine& engine = harness.Engine();
  engine.SetService<platform::PreferencesStore>(store);
  engine.SetService<platform::AudioDevice>(audio);
  engine.AddSystem(http);
  settings->url = LocalHttpServer::RefusingUrl("/FOLDER_NAME/data.json");
  engine.SetService<platform::ServiceSettings>(settings);
  engine.SetService<platform::SystemServices>(std::make_shared<platform::HeadlessSystemServices>(settings->applicationId));
  platform::LocalAdService::Install(engine, settings->ads);
  platform::HeadlessInputDevice::Install(engine);
  platform::PhysicsWorld::Install(engine);
  platform::VisibilitySystem::Install(engine);
  engine.SetService<platform::VehicleInputSource>(std::make_shared<platform::VehicleInputSource>([] {
    VehicleInputReading r = ReadVehicleInput();
    return platform::VehicleInput{r.throttle, r.brake, r.steering};
  }));
  platform::AssetDirectory::Install(engine, kAssets);
  platform::SceneFiles::Install(engine, kAssets);
}

GameWorld::~GameWorld() = default;

void GameWorld::Load(const std::string& scene) {
  if (!harness.Engine().LoadSceneNow(scene)) throw std::runtime_error("the scene \"" + scene + "\" did not load");
  harness.Step();
}

std::unique_ptr<platform::SqlitePreferencesStore> GameWorld::ReopenStore() const {
  // The game's store commits on its own thread; what it was given must be in the file first.
  store->Flush();
  return std::make_unique<platform::SqlitePreferencesStore>(dataDir.Path());
}

platform::SceneObject* GameWorld::Find(const std::string& path) { return harness.Scene().Find(path); }

platform::SceneObject& GameWorld::Get(const std::string& path) {
  platform::SceneObject* object = Find(path);
  if (!object) throw std::runtime_error("no object " + path + " in \"" + harness.Engine().ActiveSceneName() + "\"");
  return *object;
}

std::string GameWorld::Label(const std::string& path) { return Get<platform::TextLabel>(path).Text(); }

UIElement* GameWorld::Element(const std::string& name) {
  UIManager* ui = UIManager::instance.Get();
  if (!ui || !ui->uiElements) return nullptr;
  for (const auto& element : *ui->uiElements)
    if (element && element->elementName == name) return element.Get();
  return nullptr;
}

bool GameWorld::Shown(const std::string& name) {
  UIElement* element = Element(name);
  return element && !element->isHidden;
}

void GameWorld::Tap(const std::string& path, double settle) {
  platform::SceneObject& target = Get(path);
  const platform::RectTransform* rect = target.GetRectTransform();
  if (!rect) throw std::runtime_error(path + " is not an interface element");
  // The middle as drawn: the canvas's scale applies.
  const ScreenBox box = DrawnBox(target);
  const platform::Vector2 at = (box.min + box.max) * 0.5f;
  platform::SceneObject* onTop = pointer.System().HandlerObjectAt(harness.Engine(), at);
  if (onTop != &target)
    throw std::runtime_error(path + " is covered by " + (onTop ? onTop->Name() : std::string("nothing")));
  pointer.Tap(at);
  harness.StepSeconds(settle);
}

}  // namespace ragdash::test
