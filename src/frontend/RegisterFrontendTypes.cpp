/*
 * Enters the front end's behaviour types into the process-wide type registry, each under a string
 * that matches its class name. One function does all the work in a single pass and keeps no state
 * of its own. Scene files refer to behaviours by these strings, so it has to run before a scene
 * file that uses one of them is loaded.
 */
#include "frontend/RegisterFrontendTypes.h"

#include "frontend/CarSelectionPanel.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/CarStatBars.h"
#include "frontend/CareerPanel.h"
#include "frontend/CareerRaceButton.h"
#include "frontend/CareerRaceFinishedPanel.h"
#include "frontend/DoubleRewardPanel.h"
#include "frontend/LoadingPanel.h"
#include "frontend/NoticePanel.h"
#include "frontend/MainMenuManager.h"
#include "frontend/NotEnoughMoneyPanel.h"
#include "frontend/PausePanel.h"
#include "frontend/PurchaseConfirmationPanel.h"
#include "frontend/QuickRaceFinishedPanel.h"
#include "frontend/RagdollSelectionPanel.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/RagdollStats.h"
#include "frontend/RatePanel.h"
#include "frontend/SceneLoader.h"
#include "frontend/SelectGraphicsPanel.h"
#include "frontend/Settings.h"
#include "frontend/SettingsPanel.h"
#include "frontend/StoredGraphicsPreset.h"
#include "frontend/ShowroomCarStats.h"
#include "frontend/StartQuickRace.h"
#include "frontend/TimeTrialTracks.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash {

// A new front-end behaviour needs its include above and a Register line here. The string is
// written out separately from the class, so renaming a class does not change the name scene files
// use; editing the string does.
void RegisterFrontendTypes() {
  // Bound by reference so that the entries go into the shared registry itself.
  auto& registry = platform::TypeRegistry::Global();
  // Main menu, settings and pause.
  registry.Register<MainMenuManager>("MainMenuManager");
  registry.Register<Settings>("Settings");
  registry.Register<SettingsPanel>("SettingsPanel");
  registry.Register<StoredGraphicsPreset>("StoredGraphicsPreset");
  // Settings holds a reference to a SelectGraphicsPanel and closes it after a quality is picked,
  // so the two are used together.
  registry.Register<SelectGraphicsPanel>("SelectGraphicsPanel");
  registry.Register<RatePanel>("RatePanel");
  registry.Register<PausePanel>("PausePanel");
  // Garage.
  registry.Register<ShowroomCarStats>("ShowroomCarStats");
  registry.Register<CarStatBars>("CarStatBars");
  registry.Register<RagdollStats>("RagdollStats");
  registry.Register<CarShowroomManager>("CarShowroomManager");
  registry.Register<RagdollShowroomManager>("RagdollShowroomManager");
  registry.Register<CarSelectionPanel>("CarSelectionPanel");
  registry.Register<RagdollSelectionPanel>("RagdollSelectionPanel");
  registry.Register<PurchaseConfirmationPanel>("PurchaseConfirmationPanel");
  registry.Register<NotEnoughMoneyPanel>("NotEnoughMoneyPanel");
  // Race launch and scene loading.
  registry.Register<CareerPanel>("CareerPanel");
  registry.Register<CareerRaceButton>("CareerRaceButton");
  registry.Register<StartQuickRace>("StartQuickRace");
  registry.Register<TimeTrialTracks>("TimeTrialTracks");
  registry.Register<SceneLoader>("SceneLoader");
  registry.Register<LoadingPanel>("LoadingPanel");
  // SceneLoader reports a failed load through this panel.
  registry.Register<NoticePanel>("NoticePanel");
  // Race results and rewards.
  registry.Register<CareerRaceFinishedPanel>("CareerRaceFinishedPanel");
  registry.Register<QuickRaceFinishedPanel>("QuickRaceFinishedPanel");
  registry.Register<DoubleRewardPanel>("DoubleRewardPanel");
}

}  // namespace ragdash
