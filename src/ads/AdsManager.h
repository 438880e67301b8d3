#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ads/AdService.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

// Decides, for every advert request, from a freshly downloaded remote configuration document,
// whether an advert is shown and which: the house interstitial, the ad service's, or none.
class AdsManager : public platform::Behaviour {
 public:
  static platform::Ref<AdsManager> instance;
  static inline const std::string INTERSTITIAL_TYPE = "Interstitial";
  static inline const std::string REWARDED_TYPE = "Rewarded";
  static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
  static constexpr std::string_view kLoadHouseInterstitialKey = "LoadHouseInterstitial";

  // The four texts of the last document, and their parsed values.
  std::string totalInterstitialPercString;
  std::string houseInterstitialPercString;
  std::string usingAppLovinString;
  std::string rewardedAppLovinString;
  std::int32_t totalInterstitialPerc = 100;
  std::int32_t houseInterstitialPerc = 100;
  std::int32_t usingAppLovin = 0;
  std::int32_t rewardedAppLovin = 0;
  // The last document text received.
  std::string json;
  // Where the document is fetched; starts as the setting.
  std::string url;
  // Activated to show the house interstitial.
  platform::Ref<platform::SceneObject> houseInterstitialAd;

  // Fetches the document and decides; returns at once.
  void ShowInterstitial();
  // Only records "LoadHouseInterstitial" = 1.
  void ShowInterstitial(bool onQuit);
  void ShowRewardedAd();
  void ShowRewardedKorvoAd();
  void HandleShowResult(platform::ShowResult result);
  // The rewarded placement, shown when it is ready; `onResult` hears how it went unless `owner`
  // is gone by then (the result may come after its scene). False when no advert is ready.
  static bool ShowRewarded(platform::Engine& engine, const platform::Behaviour& owner,
                           std::function<void(platform::ShowResult)> onResult);
  // The log line of a shown advert's result.
  static void LogShowResult(platform::ShowResult result);
  void onAppLovinEventReceived(std::string ev);
  platform::Task LoadJSON(std::string adType);

  // The integer parse of the document's values: 0 for anything that is not a 32-bit integer.
  static std::int32_t ParseInt(std::string_view text);

  static void Describe(platform::TypeBuilder<AdsManager>& t);

 protected:
  void OnCreate() override;
};

}  // namespace ragdash
