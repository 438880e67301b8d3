/*
 * Prompts for a rating until one is recorded. ShowPanel checks the stored flag and does nothing
 * once it is set; Rate sets it after the store page has opened.
 */
#include "frontend/RatePanel.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/system/ServiceSettings.h"
#include "platform/system/SystemServices.h"
#include "ui/UIManager.h"

namespace ragdash {

void RatePanel::Describe(platform::TypeBuilder<RatePanel>& t) {
  t.Method("ShowPanel", &RatePanel::ShowPanel).Method("HidePanel", &RatePanel::HidePanel).Method("Rate", &RatePanel::Rate);
}

void RatePanel::ShowPanel() {
  if (!DataManager::Of(GetEngine()).Rated()) UIManager::instance->ShowUiElement("RatePanel");
}

void RatePanel::HidePanel() { UIManager::instance->HideUiElement("RatePanel"); }

void RatePanel::Rate() {
  platform::SystemServices& system = platform::SystemServices::Of(GetEngine());
  // A page that did not open is no rating: the prompt comes again.
  if (system.OpenUrl(platform::ServiceSettings::Of(GetEngine()).StoreDetailsUrl + system.ApplicationIdentifier()))
    DataManager::Of(GetEngine()).setRated(true);
  // The prompt closes whether or not the page opened; after a failure the flag stays unset, so a
  // later ShowPanel can offer it again.
  HidePanel();
}

}  // namespace ragdash
