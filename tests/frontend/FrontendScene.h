#pragma once

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "frontend/RegisterFrontendTypes.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "support/EngineHarness.h"
#include "support/UiScene.h"
#include "ui/UIElement.h"

namespace ragdash::test {

// One scene of the front end built in code: a UI manager with named elements, and the saved data
// on an in-memory store that outlives the scene (as the real store outlives scene loads).
class FrontendScene {
 public:
  explicit FrontendScene(std::shared_ptr<platform::MemoryPreferencesStore> store =
                             std::make_shared<platform::MemoryPreferencesStore>())
      : store(store), saved(std::move(store)) {
    RegisterFrontendTypes();
  }
  // On another store (a real file); `store` stays empty.
  explicit FrontendScene(std::shared_ptr<platform::PreferencesStore> other) : saved(std::move(other)) {
    RegisterFrontendTypes();
  }
  FrontendScene(const FrontendScene&) = delete;
  FrontendScene& operator=(const FrontendScene&) = delete;

  DataManager Data() { return DataManager::Of(harness.Engine()); }

  // Elements start hidden unless listed as shown.
  void AddElements(std::initializer_list<const char*> hidden, std::initializer_list<const char*> shown = {}) {
    for (const char* name : hidden) ui.AddElement(name, true);
    for (const char* name : shown) ui.AddElement(name, false);
  }
  // Whether an element of that name is on screen by the manager's record.
  bool Shown(const std::string& name) {
    for (UIElement* e : harness.Engine().FindBehaviours<UIElement>(true))
      if (e->elementName == name && !e->isHidden) return true;
    return false;
  }

  platform::SceneObject* Object(const std::string& name, platform::SceneObject* parent = nullptr) {
    return harness.CreateObject(name, parent);
  }
  template <typename T>
  T* Add(const std::string& name, platform::SceneObject* parent = nullptr) {
    return Object(name, parent)->AddBehaviour<T>();
  }

  std::shared_ptr<platform::MemoryPreferencesStore> store;
  std::shared_ptr<platform::PreferencesStore> saved;
  EngineHarness harness{{.store = saved}};
  UiScene ui{harness};
};

}  // namespace ragdash::test
