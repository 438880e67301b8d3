/*
 * Downloads a remote JSON document and lets its values choose which advert to show.
 * ShowInterstitial() and ShowRewardedAd() start the LoadJSON coroutine, which waits for the
 * download, copies the document's texts and parsed numbers into the manager's fields, then
 * branches on the type it was given. Overlapping requests share those fields, so the last one to
 * finish leaves its values there. The rewarded path goes on to ShowRewarded, which hands the
 * engine's ad service a callback tied to its owner's lifetime.
 */
#include "ads/AdsManager.h"

#include <optional>

#include "ads/MyData1.h"
#include "data/DataManager.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/reflect/IntegerText.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/time/Task.h"
#include "platform/net/EngineHttp.h"
#include "platform/system/ServiceSettings.h"

namespace ragdash {

void AdsManager::Describe(platform::TypeBuilder<AdsManager>& t) {
  // The registry holds one method per name: callback lists reach the request form.
  t.Field("url", &AdsManager::url)
      .Field("houseInterstitialAd", &AdsManager::houseInterstitialAd)
      .Method("ShowInterstitial", static_cast<void (AdsManager::*)()>(&AdsManager::ShowInterstitial))
      .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
      .Method("ShowRewardedKorvoAd", &AdsManager::ShowRewardedKorvoAd)
      .Method("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived);
}

using platform::Log;

platform::Ref<AdsManager> AdsManager::instance;


void AdsManager::OnCreate() {
  // Only an empty reference is filled: a manager created while another holds it leaves it alone,
  // yet still gets its own url below.
  if (!instance) instance = this;
  // The settings of the engine this manager lives in, unless the scene names an address.
  if (url.empty()) url = platform::ServiceSettings::Of(GetEngine()).url;
}

std::int32_t AdsManager::ParseInt(std::string_view text) { return platform::IntegerText::Parse(text).value_or(0); }

void AdsManager::ShowInterstitial() { StartTask(LoadJSON(INTERSTITIAL_TYPE)); }

void AdsManager::ShowInterstitial(bool /*onQuit*/) {
  DataManager::Of(GetEngine()).Store().SetInt(kLoadHouseInterstitialKey, 1);
}

void AdsManager::ShowRewardedAd() { StartTask(LoadJSON(REWARDED_TYPE)); }

// The type is taken by value so that the coroutine's frame owns the text across both waits, after
// the caller has returned.
platform::Task AdsManager::LoadJSON(std::string adType) {
  co_await platform::NextFrame();
  auto request = platform::EngineHttp::Client(GetEngine()).Get(url);
  co_await platform::WaitFor(request);
  // Stored before the status check, so after a failed download this holds that response's text
  // while the percentages and flags keep their earlier values.
  json = request->Text();
  // An error status is a failed download, whatever its page says.
  if (!request->Succeeded()) co_return;
  std::optional<MyData1> data = MyData1::FromJson(json);
  if (!data) co_return;

  totalInterstitialPercString = data->TotalInterstitialPerc;
  houseInterstitialPercString = data->HouseInterstitialPerc;
  usingAppLovinString = data->UsingAppLovin;
  rewardedAppLovinString = data->RewardedAppLovin;
  // This request decides with what it parsed, whatever other requests write meanwhile.
  const std::int32_t total = totalInterstitialPerc = ParseInt(totalInterstitialPercString);
  const std::int32_t house = houseInterstitialPerc = ParseInt(houseInterstitialPercString);
  // Text that is no integer parses to 0, which for the two AppLovin flags selects the ad service's
  // branch.
  const std::int32_t appLovin = usingAppLovin = ParseInt(usingAppLovinString);
  const std::int32_t rewardedOnAppLovin = rewardedAppLovin = ParseInt(rewardedAppLovinString);

  if (adType == INTERSTITIAL_TYPE) {
    Log::InfoFormat("total percent: {0}. house percent: {1}", total, house);
    // Both numbers are drawn before either is tested, so the log line shows the pair even when the
    // first test already rules the advert out. With total 30 and house 50, draws of 12 and 70 pass
    // the first test and fail the second, so the house advert stays hidden.
    const int randomTotal = GetEngine().Random().Range(0, 100);
    const int randomHouse = GetEngine().Random().Range(0, 100);
    Log::InfoFormat("radomTotal: {0} .randomHouse {1}", randomTotal, randomHouse);
    if (randomTotal <= total) {
      if (randomHouse <= house) {
        houseInterstitialAd->SetActive(true);
        Log::Info("House Ad");
      } else if (appLovin != 0) {
        Log::Info("AppLovin Ad");
      } else {
        if (auto* ads = GetEngine().Service<platform::AdService>()) ads->Show();
        else Log::Error("No ad service is set up: the interstitial is not shown.");
        Log::Info("Korvo Ad");
      }
    }
  }
  if (adType == REWARDED_TYPE) {
    if (rewardedOnAppLovin != 0) {
      Log::Info("Applovin Rewarded Ad");
    } else {
      Log::Info("Korvo Rewarded Ad");
      ShowRewardedKorvoAd();
    }
  }
}

void AdsManager::ShowRewardedKorvoAd() {
  if (!ShowRewarded(GetEngine(), *this, [this](platform::ShowResult result) { HandleShowResult(result); }))
    Log::Info("No Korvo Rewarded Ad Available");
}

void AdsManager::HandleShowResult(platform::ShowResult result) { LogShowResult(result); }

bool AdsManager::ShowRewarded(platform::Engine& engine, const platform::Behaviour& owner,
                              std::function<void(platform::ShowResult)> onResult) {
  auto* ads = engine.Service<platform::AdService>();
  // On false the callback is dropped without being called, so the caller must handle that case
  // itself, as ShowRewardedKorvoAd does with its log line.
  if (ads == nullptr || !ads->IsReady(kRewardedPlacement)) return false;
  // The callback may hold a raw pointer to its owner, as the lambda in ShowRewardedKorvoAd does,
  // so the watch is tested before the call.
  ads->Show(kRewardedPlacement, [alive = owner.Watch(), onResult = std::move(onResult)](platform::ShowResult result) {
    if (!alive.expired()) onResult(result);
  });
  return true;
}

void AdsManager::LogShowResult(platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::Failed: Log::Error("The ad failed to be shown."); break;
    case platform::ShowResult::Skipped: Log::Info("The ad was skipped before reaching the end."); break;
    case platform::ShowResult::Finished: Log::Info("The ad was successfully shown."); break;
  }
}

void AdsManager::onAppLovinEventReceived(std::string ev) {
  if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) return;
  if (ev.find("LOADEDREWARDED") != std::string::npos) return;
  // A failed AppLovin load falls back to the ad service directly, without fetching the document
  // again.
  if (ev.find("LOADREWARDEDFAILED") != std::string::npos) ShowRewardedKorvoAd();
}

}  // namespace ragdash
