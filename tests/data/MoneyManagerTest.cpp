/*
 * Tests the money manager of a menu scene together with the label that shows the balance. The
 * fixture builds a scene in an engine harness whose store it also holds, so a test can compare the
 * stored amount, the manager's answer and the label text. Changes made through the manager reach
 * the store and the label together, while changes made through DataManager reach only the store. A
 * test therefore sets the starting balance before it builds the menu.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/MoneyDisplayText.h"
#include "data/MoneyManager.h"
#include "data/RegisterDataTypes.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineHarness.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::TextLabel;

class MoneyManagerTest : public ::testing::Test {
 protected:
  // Runs before every test, ahead of any scene that uses these behaviours.
  void SetUp() override { RegisterDataTypes(); }

  // A menu with a manager and, when asked, a money label (its own label, or an authored one elsewhere).
  void BuildMenu(bool withLabel, bool authoredLabel = false) {
    harness.LoadScene([&](platform::Scene& scene) {
      manager = scene.CreateObject("MoneyManager")->AddBehaviour<MoneyManager>();
      // Clears the pointer left from an earlier menu, so a menu without a label cannot be confused
      // with the old one. The display pointer is not cleared and is meaningful only when a label
      // was asked for.
      label = nullptr;
      if (!withLabel) return;
      SceneObject* labelObject = scene.CreateObject("MoneyLabel");
      display = labelObject->AddBehaviour<MoneyDisplayText>();
      if (authoredLabel) {
        label = scene.CreateObject("ElsewhereLabel")->AddBehaviour<TextLabel>();
        // A decoy on the display's own object. If the explicit reference below were ignored, the
        // amount would land here and the label under test would stay unchanged.
        labelObject->AddBehaviour<TextLabel>()->SetText("not this one");
        display->moneyText = label;
      } else {
        label = labelObject->AddBehaviour<TextLabel>();
      }
    });
    // Runs the new scene's first frame, after which the manager and the label are expected to show
    // the stored balance.
    harness.Step();
  }

  // Declared before the harness, whose initialiser takes it. Sharing it lets tests read the raw
  // MONEY key.
  std::shared_ptr<platform::MemoryPreferencesStore> store = std::make_shared<platform::MemoryPreferencesStore>();
  test::EngineHarness harness{{.store = store}};
  // These three pointers do not own their objects. They refer to the scene built last, so each
  // rebuild replaces them.
  MoneyManager* manager = nullptr;
  MoneyDisplayText* display = nullptr;
  TextLabel* label = nullptr;
};

TEST_F(MoneyManagerTest, TheLabelShowsTheAmountInPlainDecimal) {
  struct Case {
    int amount;
    const char* text;
  };
  // The smallest integer is included because it has no positive counterpart: formatting that
  // negated the number first would overflow.
  const Case cases[] = {
      {1250, "Money: 1250$"},
      {0, "Money: 0$"},
      {-40, "Money: -40$"},
      {1234567, "Money: 1234567$"},
      {std::numeric_limits<int>::min(), "Money: -2147483648$"},
  };
  BuildMenu(true);
  for (const Case& c : cases) {
    display->SetMoneyText(c.amount);
    EXPECT_EQ(label->Text(), c.text);
  }
}

TEST_F(MoneyManagerTest, TheMenuShowsTheStoredBalanceOnItsFirstFrameInWhicheverLabelIsBound) {
  for (bool authored : {false, true}) {
    SCOPED_TRACE(authored ? "authored label" : "label of the same object");
    // Saved before the menu is built, because the manager takes up the balance in the first frame.
    DataManager::Of(harness.Engine()).SaveMoneyData(1250);
    BuildMenu(true, authored);
    // The test never sets this reference, so the manager has to find the display itself.
    EXPECT_EQ(manager->moneyDisplayText.Get(), display);
    EXPECT_EQ(manager->money, 1250);
    EXPECT_EQ(label->Text(), "Money: 1250$");
  }
}

TEST_F(MoneyManagerTest, PurchaseIsPossibleUpToExactlyTheBalance) {
  DataManager::Of(harness.Engine()).SaveMoneyData(3000);
  BuildMenu(true);
  // With 3000 in hand, a price of 2999 or 3000 passes and 3001 does not, so the comparison
  // includes the balance itself.
  EXPECT_TRUE(manager->PurchasePossible(2999));
  EXPECT_TRUE(manager->PurchasePossible(3000));
  EXPECT_FALSE(manager->PurchasePossible(3001));
}

TEST_F(MoneyManagerTest, SpendingLowersTheStoreAndTheLabelAtOnceWithOrWithoutALabel) {
  for (bool withLabel : {true, false}) {
    SCOPED_TRACE(withLabel ? "with a money label" : "without a money label");
    DataManager::Of(harness.Engine()).SaveMoneyData(5000);
    BuildMenu(withLabel);
    // A negative amount spends: 5000 becomes 1500, and the 250 added later makes 1750. No frame is
    // stepped in between, so store and label must change within the call.
    manager->AddMoney(-3500);
    EXPECT_EQ(store->GetInt("MONEY", -1), 1500);
    EXPECT_EQ(manager->Money(), 1500);
    if (withLabel) {
      EXPECT_EQ(label->Text(), "Money: 1500$");
    }
    manager->AddMoney(250);
    EXPECT_EQ(store->GetInt("MONEY", -1), 1750);
    if (withLabel) {
      EXPECT_EQ(label->Text(), "Money: 1750$");
    }
    // A menu without any money display is a normal case and must not log an error.
    EXPECT_TRUE(harness.Log().Errors().empty());
  }
}

TEST_F(MoneyManagerTest, MoneyIsReadAfreshAndTheLabelCatchesUpAtTheNextChange) {
  DataManager::Of(harness.Engine()).SaveMoneyData(100);
  BuildMenu(true);
  // Goes past the manager, so nothing tells the label about it.
  DataManager::Of(harness.Engine()).AddMoney(900);  // a prize paid elsewhere
  EXPECT_EQ(label->Text(), "Money: 100$");
  // Asked before the field is read: the answer comes from the store as 100 + 900, and the field
  // then holds the same amount.
  EXPECT_EQ(manager->Money(), 1000);
  EXPECT_EQ(manager->money, 1000);
  manager->AddMoney(-1);
  EXPECT_EQ(label->Text(), "Money: 999$");
}

TEST_F(MoneyManagerTest, TheManagerOfANewlyLoadedMenuTakesOver) {
  BuildMenu(true);
  MoneyManager* first = manager;
  EXPECT_EQ(MoneyManager::instance.Get(), first);
  // The second load replaces the scene, so the first pointer is not used again. The shared
  // instance must now be the new manager.
  BuildMenu(true);
  EXPECT_EQ(MoneyManager::instance.Get(), manager);
}

TEST_F(MoneyManagerTest, AMoneyLabelObjectWithoutATextLabelIsReportedAndTheSpendStillStored) {
  DataManager::Of(harness.Engine()).SaveMoneyData(800);
  // Built by hand because the fixture's builder puts a TextLabel on the display's object, and this
  // case needs a display that has none.
  harness.LoadScene([&](platform::Scene& scene) {
    manager = scene.CreateObject("MoneyManager")->AddBehaviour<MoneyManager>();
    display = scene.CreateObject("MoneyLabel")->AddBehaviour<MoneyDisplayText>();
  });
  harness.Step();
  // Removes whatever the first frame logged, so the single error counted below comes from the
  // spend.
  harness.Log().Clear();
  manager->AddMoney(-300);
  // The missing label must not stop the payment: 800 - 300 leaves 500 in the store.
  EXPECT_EQ(DataManager::Of(harness.Engine()).Money(), 500);
  ASSERT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_NE(harness.Log().Errors()[0].find("MoneyLabel"), std::string::npos);
}

}  // namespace
}  // namespace ragdash
