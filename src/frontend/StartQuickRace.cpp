/*
 * Starting a race is a two-step path: the race info goes to DataManager, then a task loads its
 * scene behind the loading panel and waits for the outcome.
 */
#include "frontend/StartQuickRace.h"

#include "data/DataManager.h"
#include "frontend/NoticePanel.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "ui/UIManager.h"

namespace ragdash {

void StartQuickRace::Describe(platform::TypeBuilder<StartQuickRace>& t) {
  t.Field("raceInfo", &StartQuickRace::raceInfo).Method("StartRace", &StartQuickRace::StartRace);
}

void StartQuickRace::StartRace() {
  DataManager::Of(GetEngine()).SaveCurrentRaceInfo(raceInfo);
  StartTask(LoadYourAsyncScene(raceInfo.sceneName));
}

platform::Task StartQuickRace::LoadYourAsyncScene(std::string sceneName) {
  auto load = GetEngine().LoadSceneAsync(std::move(sceneName));
  UIManager::instance->ShowUiElement("LoadingPanel");
  co_await platform::WaitFor(load);
  // Failure is known only after the wait. The name comes from the load because sceneName was moved
  // from above.
  if (load->Failed()) NoticePanel::SceneLoadFailed(GetEngine(), load->SceneName());
}

}  // namespace ragdash
