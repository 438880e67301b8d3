#pragma once

#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// A notice over the menu ("NoticePanel"): a text and a button that hides it. A scene load that
// fails anywhere comes back here: the menu shows at once what went wrong, or on its first frame
// when the failure happened in another scene. While the menu is up it also watches the saved data:
// the first time changes cannot be saved, the player is told why, once for the life of the store.
class NoticePanel : public platform::Behaviour {
 public:
  static constexpr const char* kElementName = "NoticePanel";
  static constexpr const char* kMenuScene = "Menu";

  platform::Ref<platform::TextLabel> text;

  // Hides the loading panel, then shows `message` in this scene's notice, if it has one.
  static void ShowInThisScene(platform::Engine& engine, const std::string& message);
  // A load of `sceneName` failed: back to the menu (or stay there) with a notice. Never leaves
  // the loading panel up.
  static void SceneLoadFailed(platform::Engine& engine, const std::string& sceneName);

  static void Describe(platform::TypeBuilder<NoticePanel>& t) { t.Field("text", &NoticePanel::text); }

 protected:
  void OnFirstFrame() override;

 private:
  platform::Task ShowPending();
  platform::Task WatchSaving();

  static std::string pending_;  // shown by the next menu
  static const void* toldStore_;  // the store whose save problem the player was told of
};

}  // namespace ragdash
