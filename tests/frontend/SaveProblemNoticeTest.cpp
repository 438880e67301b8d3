#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontendScene.h"
#include "frontend/NoticePanel.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "support/ReadOnlyPath.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

// A menu with its notice over a store.
struct NoticeMenu {
  explicit NoticeMenu(std::shared_ptr<platform::PreferencesStore> store) : scene(std::move(store)) {
    UIElement* element = scene.ui.AddElement(NoticePanel::kElementName);
    notice = element->Object().AddBehaviour<NoticePanel>();
    notice->text = scene.Add<platform::TextLabel>("NoticeText", &element->Object());
  }
  test::FrontendScene scene;
  NoticePanel* notice = nullptr;
};

// A store that cannot save tells the player why, once, in the menu's notice; dismissed, the notice
// does not come back for that store, however often the menu starts again. A store that saves
// shows nothing.
TEST(SaveProblemNotice, TheMenuTellsOnceThatProgressCannotBeSavedAndWhy) {
  test::TempDirectory dir;
  { platform::SqlitePreferencesStore(dir.Path()).SetInt("MONEY", 750); }
  {
    auto store = std::make_shared<platform::SqlitePreferencesStore>(dir.Path());
    NoticeMenu menu(store);
    menu.scene.harness.StepSeconds(3);
    EXPECT_FALSE(menu.scene.Shown(NoticePanel::kElementName));
  }
  test::ReadOnlyPath readOnly(dir.Path());
  if (!readOnly.Holds()) GTEST_SKIP() << readOnly.Reason();
  auto store = std::make_shared<platform::SqlitePreferencesStore>(dir.Path());
  ASSERT_FALSE(store->SaveProblem().empty());
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first menu" : "the menu again");
    NoticeMenu menu(store);
    menu.scene.harness.StepSeconds(0.5);
    EXPECT_EQ(menu.scene.Shown(NoticePanel::kElementName), start == 0);
    if (start == 0) {
      const std::string text = menu.notice->text->Text();
      EXPECT_NE(text.find("Progress cannot be saved"), std::string::npos) << text;
      EXPECT_NE(text.find(store->SaveProblem()), std::string::npos) << text;
      UIManager::instance->HideUiElement(NoticePanel::kElementName);
    }
    menu.scene.harness.StepSeconds(3);
    EXPECT_FALSE(menu.scene.Shown(NoticePanel::kElementName));
  }
}

}  // namespace
}  // namespace ragdash
