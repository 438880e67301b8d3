/*
 * Drives the car and driver showrooms, the shared purchase dialog and the saved data together,
 * without drawing anything. GarageScene wires both showrooms to one dialog over the same model
 * list; a test stores a selection or a balance, steps a frame, opens a showroom, then browses,
 * buys or selects through the showroom's own calls. Results are read back from the saved data, the
 * active flags of the objects and the label texts. Two numberings run through it all: a selection
 * is stored as a position in the list, while lock states are stored under the model's id.
 * SaveRecordingStore stands in for the plain in-memory store where the grouping of writes matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendScene.h"
#include "data/MoneyManager.h"
#include "frontend/CarSelectionPanel.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/PurchaseConfirmationPanel.h"
#include "frontend/RagdollSelectionPanel.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/RagdollStats.h"
#include "frontend/ShowroomCarStats.h"
#include "platform/storage/MemoryPreferencesStore.h"

namespace ragdash {
namespace {

// The third entry shows why the two numberings must not be mixed: it stands at position 2, has id
// 3 and costs 2500, so buying it unlocks 3 but selecting it stores 2.
struct Model {
  int id;
  int price;
};
// Browsing order; ids deliberately differ from positions.
const std::vector<Model> kModels = {{0, 0}, {7, 1000}, {3, 2500}};

// The saves a store is asked for, each as the keys it holds: a write outside a group is one save,
// a whole group is one.
class SaveRecordingStore final : public platform::PreferencesStore {
 public:
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
    return values_.GetInt(key, defaultValue);
  }
  std::string GetText(std::string_view key, std::string_view defaultValue) const override {
    return values_.GetText(key, defaultValue);
  }
  // Goes through Write as a batch of one change, so that recording happens in a single place and a
  // lone set counts as one save.
  void SetInt(std::string_view key, std::int32_t value) override { Write(platform::PreferencesBatch().SetInt(key, value)); }
  void SetText(std::string_view key, std::string_view value) override {
    Write(platform::PreferencesBatch().SetText(key, value));
  }
  void Write(const platform::PreferencesBatch& batch) override {
    values_.Write(batch);
    // Outside a group each batch opens its own entry, even an empty batch. Inside a group the
    // entry opened by BeginGroup is still the last one, so the keys are appended to it.
    if (depth_ == 0) saves.emplace_back();
    for (const auto& change : batch.Changes()) saves.back().push_back(change.key);
  }
  // Only the outermost group opens an entry. Begin, set A, Begin, set B, End, End takes the depth
  // 1, 2, 1, 0 and leaves the single save {A, B}.
  void BeginGroup() override {
    if (depth_++ == 0) saves.emplace_back();
  }
  // A group that wrote nothing leaves no entry. Calls must balance BeginGroup, and saves must not
  // be cleared while a group is open, because back() needs the entry that group added.
  void EndGroup() override {
    if (--depth_ == 0 && saves.back().empty()) saves.pop_back();
  }

  // Oldest save first, keys in the order written; a key written twice within one save is listed
  // twice.
  std::vector<std::vector<std::string>> saves;

 private:
  platform::MemoryPreferencesStore values_;
  int depth_ = 0;
};

// The menu's two showrooms over the same three models, the shared buy dialog and the money.
class GarageScene {
 public:
  // Both branches of the conditional become a pointer to the base store, so FrontendScene's second
  // constructor is chosen and scene.store stays empty even with the default store. Tests therefore
  // reach the data through scene.Data() or through a store they passed in.
  explicit GarageScene(std::shared_ptr<platform::PreferencesStore> store = nullptr)
      : scene(store ? store : std::make_shared<platform::MemoryPreferencesStore>()) {
    // FrontendScene::Shown also returns false for a name that was never added, so an element must
    // be listed here before a test that expects it hidden proves anything.
    scene.AddElements({"PurchaseConfirmationPanel", "NotEnoughMoneyPanel", "CarSelectionPanel",
                       "RagdollSelectionPanel"},
                      {"MainMenu"});
    scene.Add<MoneyManager>("MoneyManager");
    dialog = scene.Add<PurchaseConfirmationPanel>("Dialog");
    dialog->confirmationText = scene.Add<platform::TextLabel>("DialogText");

    cars = scene.Add<CarShowroomManager>("CarShowroom");
    cars->showroom = scene.Object("CarSet");
    // Starts switched off, so that finding it active later shows that opening the showroom turned
    // it on.
    cars->showroom->SetActive(false);
    carPanel = scene.Add<CarSelectionPanel>("CarPanel");
    carPanel->previousButton = scene.Object("CarPrevious");
    carPanel->nextButton = scene.Object("CarNext");
    cars->carSelectionPanel = carPanel;
    cars->confirmationPanel = dialog;
    cars->lockedText = scene.Object("CarLocked");
    // The label is a child of the button object. Tests find the button as the label's parent, so
    // this nesting has to stay.
    cars->purchaseButtonText = scene.Add<platform::TextLabel>("Label", scene.Object("CarBuyButton"));

    drivers = scene.Add<RagdollShowroomManager>("DriverShowroom");
    driverPanel = scene.Add<RagdollSelectionPanel>("DriverPanel");
    driverPanel->previousButton = scene.Object("DriverPrevious");
    driverPanel->nextButton = scene.Object("DriverNext");
    drivers->ragdollSelectionPanel = driverPanel;
    drivers->confirmationPanel = dialog;
    drivers->lockedText = scene.Object("DriverLocked");
    drivers->purchaseButtonText = scene.Add<platform::TextLabel>("Label", scene.Object("DriverBuyButton"));

    // Cars and drivers are appended in the order of kModels, which keeps position 1 the model with
    // id 7 in both lists. All start inactive, so an active one was switched on by the showroom.
    for (const Model& m : kModels) {
      platform::SceneObject* car = scene.Object("Car");
      car->SetActive(false);
      auto* carStats = car->AddBehaviour<ShowroomCarStats>();
      carStats->carId = m.id;
      carStats->price = m.price;
      cars->carModels.emplace_back(car);
      platform::SceneObject* driver = scene.Object("Driver");
      driver->SetActive(false);
      auto* driverStats = driver->AddBehaviour<RagdollStats>();
      driverStats->ragdollId = m.id;
      driverStats->price = m.price;
      drivers->ragdollModels.emplace_back(driver);
    }
  }

  // Which car models are switched on, as "x.." for the first of three.
  std::string CarsOn() const {
    std::string on;
    for (const auto& m : cars->carModels) on += m->ActiveSelf() ? 'x' : '.';
    return on;
  }
  bool CarBuyButtonShown() const { return cars->purchaseButtonText->Object().Parent()->ActiveSelf(); }
  // One character for each arrow, with '-' for a hidden one: "->" is the start of the list, "<-"
  // its end, "<>" anywhere between.
  std::string CarArrows() const {
    return std::string{carPanel->previousButton->ActiveSelf() ? '<' : '-',
                       carPanel->nextButton->ActiveSelf() ? '>' : '-'};
  }
  void OpenCarShowroom() {
    carPanel->ShowPanel();
    cars->StartShowroom();
    scene.harness.Step();  // the displayed model's first frame
  }

  // Holds the harness that creates the objects. The raw pointers below point at behaviours added
  // through it and own nothing, so they must not be used after the scene is gone.
  test::FrontendScene scene;
  PurchaseConfirmationPanel* dialog = nullptr;
  CarShowroomManager* cars = nullptr;
  CarSelectionPanel* carPanel = nullptr;
  RagdollShowroomManager* drivers = nullptr;
  RagdollSelectionPanel* driverPanel = nullptr;
};

// The stored selection is where browsing starts. From 2, "pp" walks 2, 1, 0 and ends with the
// first model on and just the next arrow; from 0, "nnn" stops at 2 because the third press has
// nowhere to go.
TEST(Garage, ArrowsFollowThePositionAndBrowsingDoesNotWrap) {
  GarageScene g;
  struct Case {
    int stored;
    std::string presses;  // 'n' next, 'p' previous
    int shown;
    std::string on;
    std::string arrows;
  } cases[] = {
      {0, "", 0, "x..", "->"},
      {0, "p", 0, "x..", "->"},
      {0, "n", 1, ".x.", "<>"},
      {0, "nn", 2, "..x", "<-"},
      {0, "nnn", 2, "..x", "<-"},
      {2, "", 2, "..x", "<-"},
      {2, "pp", 0, "x..", "->"},
      {1, "pn", 1, ".x.", "<>"},
  };
  g.scene.harness.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SCOPED_TRACE(c.presses);
    g.scene.Data().SetCurrentCarIndex(c.stored);
    // One scene serves all the cases, so the model left on by the previous case is switched off
    // before the next opening.
    g.cars->DisableAllVehicles();
    g.OpenCarShowroom();
    // Spoil the arrows so that a press that changes nothing still refreshes them.
    g.carPanel->previousButton->SetActive(true);
    g.carPanel->nextButton->SetActive(true);
    // With no press nothing would refresh the spoiled arrows, so the refresh is called directly.
    if (c.presses.empty()) g.cars->ChangeButtonsState();
    for (char press : c.presses) press == 'n' ? g.cars->NextCar() : g.cars->PreviousCar();
    EXPECT_EQ(g.cars->currentCar, c.shown);
    EXPECT_EQ(g.CarsOn(), c.on);
    EXPECT_EQ(g.CarArrows(), c.arrows);
    EXPECT_EQ(g.scene.Data().CurrentCarIndex(), c.stored);  // browsing selects nothing
  }
}

TEST(Garage, OpeningAgainShowsTheSelectedModel) {
  GarageScene g;
  g.scene.Data().SetCurrentCarIndex(1);
  g.scene.harness.Step();
  g.OpenCarShowroom();
  EXPECT_TRUE(g.cars->showroom->ActiveSelf());
  EXPECT_TRUE(g.scene.Shown("CarSelectionPanel"));
  EXPECT_FALSE(g.scene.Shown("MainMenu"));
  // Moves to position 2 without selecting it, so that the second opening can be seen to return to
  // the stored position 1.
  g.cars->NextCar();
  // Leaving, as the g.scene's back button does.
  g.carPanel->HidePanel();
  g.cars->DisableAllVehicles();
  g.cars->SetShowroomState(false);
  EXPECT_TRUE(g.scene.Shown("MainMenu"));
  EXPECT_FALSE(g.cars->showroom->ActiveSelf());
  g.OpenCarShowroom();
  EXPECT_EQ(g.cars->currentCar, 1);
  EXPECT_EQ(g.CarsOn(), ".x.");
  EXPECT_EQ(g.CarArrows(), "<>");
  // Position 1 is the stored selection, so no button is expected, although nothing here has
  // unlocked its id 7.
  EXPECT_FALSE(g.CarBuyButtonShown());
}

TEST(Garage, TheFreeModelIsUnlockedTheMomentItIsFirstShown) {
  GarageScene g;
  g.scene.harness.Step();
  EXPECT_TRUE(g.scene.Data().VehicleLockedStatus(0));  // never stored: locked
  EXPECT_TRUE(g.scene.Data().RagdollLockedStatus(0));
  g.OpenCarShowroom();
  EXPECT_FALSE(g.scene.Data().VehicleLockedStatus(0));
  EXPECT_TRUE(g.scene.Data().VehicleLockedStatus(7));
  // Already in the first picture of the showroom: no lock marker, no price over the free car.
  EXPECT_FALSE(g.cars->lockedText->ActiveSelf());
  EXPECT_NE(g.cars->purchaseButtonText->Text(), "0$");
  // No frame is stepped after this call, so the driver's unlock has to happen within StartShowroom
  // itself.
  g.drivers->StartShowroom();
  EXPECT_FALSE(g.scene.Data().RagdollLockedStatus(0));
}

TEST(Garage, ALockedModelShowsItsPriceAndTheLockMarker) {
  GarageScene g;
  g.scene.harness.Step();
  g.OpenCarShowroom();
  g.cars->NextCar();
  g.cars->NextCar();
  EXPECT_EQ(g.cars->purchaseButtonText->Text(), "2500$");
  EXPECT_TRUE(g.cars->lockedText->ActiveSelf());
  EXPECT_TRUE(g.CarBuyButtonShown());
  g.cars->PreviousCar();
  g.cars->PreviousCar();
  // The selected free car: no purchase button at all.
  EXPECT_FALSE(g.CarBuyButtonShown());
  EXPECT_FALSE(g.cars->lockedText->ActiveSelf());
}

TEST(Garage, TheDialogNamesTheKindOfItemOnTwoLines) {
  // The cases share one dialog and depend on their order: the unknown type 9 must leave the
  // ragdoll text with 300$ in place, while the price field still becomes 40.
  GarageScene g;
  struct Case {
    CurrentPurchaseItemType type;
    int price;
    const char* text;
  } cases[] = {
      {CurrentPurchaseItemType::Car, 2500, "Purchase this vehicle\nfor 2500$?"},
      {CurrentPurchaseItemType::Ragdoll, 300, "Purchase this ragdoll\nfor 300$?"},
      {static_cast<CurrentPurchaseItemType>(9), 40, "Purchase this ragdoll\nfor 300$?"},  // unchanged
  };
  for (const Case& c : cases) {
    g.dialog->SetConfirmationText(c.price, c.type);
    EXPECT_EQ(g.dialog->confirmationText->Text(), c.text);
    EXPECT_EQ(g.dialog->price, c.price);
  }
}

// Buying the model at position 2 of either showroom (price 2500) with a given balance.
TEST(Garage, BuyingNeedsTheWholePriceAndLeavesTheSelectionAlone) {
  // The balances sit on either side of the limit: 2500 pays exactly and leaves 0, 2499 is one
  // short and must stay untouched, and 4000 leaves 1500.
  struct Case {
    CurrentPurchaseItemType kind;
    int money;
    bool bought;
  } cases[] = {
      {CurrentPurchaseItemType::Car, 2500, true},
      {CurrentPurchaseItemType::Car, 2499, false},
      {CurrentPurchaseItemType::Ragdoll, 2500, true},
      {CurrentPurchaseItemType::Ragdoll, 2499, false},
      {CurrentPurchaseItemType::Car, 4000, true},
  };
  for (const Case& c : cases) {
    const bool car = c.kind == CurrentPurchaseItemType::Car;
    SCOPED_TRACE(car ? "car" : "driver");
    SCOPED_TRACE(c.money);
    GarageScene g;
    g.scene.Data().SaveMoneyData(c.money);
    g.scene.harness.Step();
    platform::TextLabel* label = car ? g.cars->purchaseButtonText.Get() : g.drivers->purchaseButtonText.Get();
    if (car) {
      g.OpenCarShowroom();
      g.cars->NextCar();
      g.cars->NextCar();
      g.cars->BuyClicked();
    } else {
      // The same steps as OpenCarShowroom, which covers the cars alone.
      g.driverPanel->ShowPanel();
      g.drivers->StartShowroom();
      g.scene.harness.Step();
      g.drivers->NextCar();
      g.drivers->NextCar();
      g.drivers->BuyClicked();
    }
    EXPECT_TRUE(g.scene.Shown("PurchaseConfirmationPanel"));
    EXPECT_EQ(g.dialog->currentPurchaseItemType, c.kind);
    g.dialog->ConfirmClicked();

    // Taken once and read again after the second press, so the checks rely on it reading the
    // current saved values.
    DataManager data = g.scene.Data();
    // Asked by id: the model at position 2 has id 3.
    const bool locked = car ? data.VehicleLockedStatus(3) : data.RagdollLockedStatus(3);
    EXPECT_EQ(!locked, c.bought);
    EXPECT_EQ(data.Money(), c.bought ? c.money - 2500 : c.money);
    EXPECT_EQ(g.scene.Shown("NotEnoughMoneyPanel"), !c.bought);
    EXPECT_TRUE(g.scene.Shown("PurchaseConfirmationPanel"));  // closed by the g.scene, not here
    EXPECT_EQ(label->Text(), c.bought ? "Select" : "2500$");
    EXPECT_EQ(car ? data.CurrentCarIndex() : data.CurrentRagdollIndex(), 0);
    EXPECT_TRUE(label->Object().Parent()->ActiveSelf());
    if (!c.bought) continue;

    // A second press selects it, by its position in the list, and hides the button.
    car ? g.cars->BuyClicked() : g.drivers->BuyClicked();
    EXPECT_EQ(car ? data.CurrentCarIndex() : data.CurrentRagdollIndex(), 2);
    // Selecting in one showroom must not move the selection of the other.
    EXPECT_EQ(car ? data.CurrentRagdollIndex() : data.CurrentCarIndex(), 0);
    EXPECT_FALSE(label->Object().Parent()->ActiveSelf());
    // Selecting is free: the balance is still the one left by the purchase.
    EXPECT_EQ(data.Money(), c.money - 2500);
  }
}

// The money paid and the model bought are one save: a game killed at any moment has both or neither.
TEST(Garage, APurchaseIsOneSaveOfThePaymentAndTheUnlock) {
  for (CurrentPurchaseItemType kind : {CurrentPurchaseItemType::Car, CurrentPurchaseItemType::Ragdoll}) {
    const bool car = kind == CurrentPurchaseItemType::Car;
    SCOPED_TRACE(car ? "car" : "driver");
    auto store = std::make_shared<SaveRecordingStore>();
    GarageScene g(store);
    g.scene.Data().SaveMoneyData(4000);
    g.scene.harness.Step();
    if (car) {
      g.OpenCarShowroom();
      g.cars->NextCar();
      g.cars->NextCar();
      g.cars->BuyClicked();
    } else {
      g.driverPanel->ShowPanel();
      g.drivers->StartShowroom();
      g.scene.harness.Step();
      g.drivers->NextCar();
      g.drivers->NextCar();
      g.drivers->BuyClicked();
    }
    // Drops the saves made while setting up, such as the opening balance, so that just those
    // caused by the confirmation remain.
    store->saves.clear();
    g.dialog->ConfirmClicked();
    const std::string lockKey = car ? "VEHICLE_LOCKED3" : "RAGDOLL_LOCKED3";
    // One inner list means one save. Payment and unlock written separately would give two lists of
    // one key each and fail, and so would the reverse order of the keys.
    EXPECT_EQ(store->saves, (std::vector<std::vector<std::string>>{{"MONEY", lockKey}}));
    EXPECT_EQ(g.scene.Data().Money(), 1500);
  }
}

TEST(Garage, AStoredSelectionOutsideTheListShowsTheFirstModel) {
  GarageScene g;
  // Positions run from 0 to 2, so 5 names no model. The showroom falls back to position 0, and the
  // stored 5 stays until the player selects.
  g.scene.Data().SetCurrentCarIndex(5);
  g.scene.harness.Step();
  g.OpenCarShowroom();
  EXPECT_EQ(g.cars->currentCar, 0);
  EXPECT_EQ(g.CarsOn(), "x..");
  EXPECT_EQ(g.CarArrows(), "->");
  EXPECT_TRUE(g.scene.harness.Log().Contains("The stored car 5 is not one of the showroom's 3 cars; showing car 0."));
  // The shown car differs from the stored selection, so it can be selected, which repairs it.
  EXPECT_TRUE(g.CarBuyButtonShown());
  g.cars->BuyClicked();
  EXPECT_EQ(g.scene.Data().CurrentCarIndex(), 0);
  EXPECT_FALSE(g.CarBuyButtonShown());
}

}  // namespace
}  // namespace ragdash
