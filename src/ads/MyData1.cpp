/*
 * Fills the ads manager's four settings from the configuration text through a list of key and
 * field pairs; a text that is no JSON object gives no settings at all.
 */
#include "ads/MyData1.h"

#include "platform/net/JsonTextRecord.h"

namespace ragdash {

std::optional<MyData1> MyData1::FromJson(std::string_view text) {
  auto record = platform::JsonTextRecord::Parse(text);
  if (!record.IsJson()) return std::nullopt;
  MyData1 data;
  record.Fill(data, {{"TotalInterstitialPerc", &MyData1::TotalInterstitialPerc},
                     {"HouseInterstitialPerc", &MyData1::HouseInterstitialPerc},
                     {"UsingAppLovin", &MyData1::UsingAppLovin},
                     {"RewardedAppLovin", &MyData1::RewardedAppLovin}});
  return data;
}

}  // namespace ragdash
