/*
 * Puts failure messages in front of the player, whichever scene the failure happened in. A failed
 * scene load is reported at once where a notice exists; otherwise the message is parked in static
 * state, the menu is loaded, and its notice shows the message after the first frame. A second task
 * polls the preferences store for a save problem and ends once it has reported one.
 */
#include "frontend/NoticePanel.h"

#include "data/DataManager.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/time/Task.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"

namespace ragdash {

// Static, so the message outlives the scene that failed and is there for the menu's new
// NoticePanel.
std::string NoticePanel::pending_;
const void* NoticePanel::toldStore_ = nullptr;

void NoticePanel::OnFirstFrame() {
  if (!pending_.empty()) StartTask(ShowPending());
  StartTask(WatchSaving());
}

platform::Task NoticePanel::WatchSaving() {
  platform::PreferencesStore& store = DataManager::Of(GetEngine()).Store();
  // After the menu's first frame, then once a second; never over another notice.
  co_await platform::NextFrame();
  // The first pass checks without waiting. A `continue` still runs `first = false`, so later
  // passes wait a second, in real time so that a time scale of 0 does not stop the watch.
  for (bool first = true; toldStore_ != &store; first = false) {
    if (!first) co_await platform::WaitRealSeconds(1);
    const UIElement* element = Object().GetBehaviour<UIElement>();
    if (element && !element->isHidden) continue;
    const std::string problem = store.SaveProblem();
    if (problem.empty()) continue;
    // Marks this store as told, which also ends the loop; a different store would be watched
    // afresh.
    toldStore_ = &store;
    platform::Log::InfoFormat("Told the player that progress cannot be saved ({0})", problem);
    ShowInThisScene(GetEngine(), platform::Format("Progress cannot be saved:\n{0}.\nThe game keeps trying while it runs.",
                                                  problem));
  }
}

platform::Task NoticePanel::ShowPending() {
  // After the menu's own first frame has put up its screens.
  co_await platform::NextFrame();
  std::string message = std::move(pending_);
  // A moved-from string has an unspecified value, so it is cleared explicitly; otherwise the next
  // menu might show a stale notice.
  pending_.clear();
  ShowInThisScene(GetEngine(), message);
}

void NoticePanel::ShowInThisScene(platform::Engine& engine, const std::string& message) {
  UIManager* ui = UIManager::instance.Get();
  if (ui) ui->HideUiElement("LoadingPanel");
  for (NoticePanel* notice : engine.FindBehaviours<NoticePanel>(true)) {
    if (notice->text) notice->text->SetText(message);
    if (ui) ui->ShowUiElement(kElementName);
    // Only the first notice found is used.
    return;
  }
}

void NoticePanel::SceneLoadFailed(platform::Engine& engine, const std::string& sceneName) {
  const std::string message = platform::Format("\"{0}\" could not be loaded.\nPlease choose another race.", sceneName);
  // The menu holds the notice: from there, or when the menu itself failed, stay.
  if (sceneName == kMenuScene || !engine.FindBehaviours<NoticePanel>(true).empty()) {
    platform::Log::ErrorFormat("The scene \"{0}\" did not load; the player stays in \"{1}\"", sceneName,
                               engine.ActiveSceneName());
    ShowInThisScene(engine, message);
    return;
  }
  platform::Log::ErrorFormat("The scene \"{0}\" did not load; back to the menu", sceneName);
  // Set before the load is requested, so the message is in place when the menu's OnFirstFrame
  // looks for it.
  pending_ = message;
  engine.LoadSceneAsync(kMenuScene);
}

}  // namespace ragdash
