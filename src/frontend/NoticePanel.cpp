#include "frontend/NoticePanel.h"

#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "ui/UIManager.h"

namespace ragdash {

std::string NoticePanel::pending_;

void NoticePanel::OnFirstFrame() {
  if (!pending_.empty()) StartTask(ShowPending());
}

platform::Task NoticePanel::ShowPending() {
  // After the menu's own first frame has put up its screens.
  co_await platform::NextFrame();
  std::string message = std::move(pending_);
  pending_.clear();
  ShowInThisScene(GetEngine(), message);
}

void NoticePanel::ShowInThisScene(platform::Engine& engine, const std::string& message) {
  UIManager* ui = UIManager::instance.Get();
  if (ui) ui->HideUiElement("LoadingPanel");
  for (NoticePanel* notice : engine.FindBehaviours<NoticePanel>(true)) {
    if (notice->text) notice->text->SetText(message);
    if (ui) ui->ShowUiElement(kElementName);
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
  pending_ = message;
  engine.LoadSceneAsync(kMenuScene);
}

}  // namespace ragdash
