/*
 * Starts scene loads as tasks: the public methods show the loading panel, set the time scale to 1
 * and return, while the coroutine waits for the load and sends a failure to NoticePanel.
 */
#include "frontend/SceneLoader.h"

#include "frontend/NoticePanel.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "ui/UIManager.h"

namespace ragdash {

void SceneLoader::Describe(platform::TypeBuilder<SceneLoader>& t) {
  t.Method("LoadScene", &SceneLoader::LoadScene).Method("ReloadScene", &SceneLoader::ReloadScene);
}

void SceneLoader::LoadScene(const std::string& sceneName) {
  UIManager::instance->ShowUiElement("LoadingPanel");
  GetEngine().Time().SetTimeScale(1);
  StartTask(LoadYourAsyncScene(sceneName));
}

void SceneLoader::ReloadScene() {
  UIManager::instance->ShowUiElement("LoadingPanel");
  GetEngine().Time().SetTimeScale(1);
  StartTask(ReloadYourAsyncScene());
}

// Taken by value so that the coroutine owns the name; a reference could outlive the caller's
// string.
platform::Task SceneLoader::LoadYourAsyncScene(std::string sceneName) {
  auto load = GetEngine().LoadSceneAsync(std::move(sceneName));
  co_await platform::WaitFor(load);
  if (load->Failed()) NoticePanel::SceneLoadFailed(GetEngine(), load->SceneName());
}

platform::Task SceneLoader::ReloadYourAsyncScene() {
  // Reloading is an ordinary load of the active scene's name.
  auto load = GetEngine().LoadSceneAsync(GetEngine().ActiveSceneName());
  co_await platform::WaitFor(load);
  if (load->Failed()) NoticePanel::SceneLoadFailed(GetEngine(), load->SceneName());
}

}  // namespace ragdash
