/*
 * Assembles the game on the headless engine and lets tests load scenes, look objects up by path
 * and tap the interface. The constructor prepares the setup first and only then picks up the
 * store, settings and HTTP client. Lookups by path act on the active scene, so Load or StartRace
 * comes before them. Failed setup, loading, Get and Tap throw std::runtime_error, while Find and
 * Element return null.
 */
#include "support/GameWorld.h"

#include <stdexcept>

#include "app/InterfaceTap.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/net/EngineHttp.h"
#include "platform/system/ServiceSettings.h"
#include "platform/ui/TextLabel.h"
#include "support/LocalHttpServer.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash::test {

namespace {
const std::string kAssets = RAGDASH_SOURCE_DIR "/assets";
}

GameWorld::GameWorld() : audio(std::make_shared<platform::NullAudioDevice>()) {
  app::GameOptions options;
  options.dataDir = dataDir.Path().string();
  options.assetsDir = kAssets;
  options.configUrl = LocalHttpServer::RefusingUrl("/FOLDER_NAME/data.json");
  // The callback hands out the device made in the initializer list, so tests inspect the same
  // object the game receives.
  options.audio = [this] { return audio; };
  platform::Engine& engine = harness.Engine();
  if (!setup.Prepare(engine, options)) throw std::runtime_error("the game was not assembled: see the log");
  store = setup.Store();
  settings = engine.SharedService<platform::ServiceSettings>();
  http = &platform::EngineHttp::Client(engine);
}

GameWorld::~GameWorld() = default;

void GameWorld::Load(const std::string& scene) {
  if (!harness.Engine().LoadSceneNow(scene)) throw std::runtime_error("the scene \"" + scene + "\" did not load");
  harness.Step();
}

void GameWorld::StartRace(const std::string& name, const std::string& scene, RaceMode mode) {
  // These choices and the race must be stored before Load, because Load already runs the scene's
  // first frame.
  DataManager data = DataManager::Of(Engine());
  data.SetGraphics(SelectedGraphics::Low);
  data.SetInputTypeSelected(true);
  data.SetSelectedInputType(InputType::Buttons);
  data.SaveCurrentRaceInfo(RaceInfo(name, 3, 5, scene, std::nullopt, mode, Reward(500, 0), false));
  Load(scene);
}

std::unique_ptr<platform::SqlitePreferencesStore> GameWorld::ReopenStore() const {
  // The game's store commits on its own thread; what it was given must be in the file first.
  store->Flush();
  // The game's own store stays open, so two stores then work on the same directory.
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

// A missing element counts as not shown, so false does not prove that the element exists.
bool GameWorld::Shown(const std::string& name) {
  UIElement* element = Element(name);
  return element && !element->isHidden;
}

void GameWorld::Tap(const std::string& path, double settle) {
  platform::SceneObject& target = Get(path);
  if (!target.GetRectTransform()) throw std::runtime_error(path + " is not an interface element");
  // The aim is checked before tapping, so an object covered at that point throws with the name of
  // what lies on top instead of the tap going elsewhere.
  const app::TapAim aim = app::AimAt(harness.Engine(), target);
  if (!aim.Hits(target))
    throw std::runtime_error(path + " is covered by " + (aim.onTop ? aim.onTop->Name() : std::string("nothing")));
  app::TapAt(harness.Engine(), aim.at);
  harness.Step();
  harness.StepSeconds(settle);
}

}  // namespace ragdash::test
