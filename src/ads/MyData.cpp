#include "ads/MyData.h"

#include "platform/net/JsonTextRecord.h"

namespace ragdash {

std::optional<MyData> MyData::FromJson(std::string_view text) {
  auto record = platform::JsonTextRecord::Parse(text);
  if (!record.IsJson()) return std::nullopt;
  MyData data;
  record.Fill(data, {{"IsEnabled", &MyData::IsEnabled},
                     {"AppTitle", &MyData::AppTitle},
                     {"IconUrl", &MyData::IconUrl},
                     {"InterstitialSpriteUrl", &MyData::InterstitialSpriteUrl},
                     {"Id", &MyData::Id},
                     {"Text", &MyData::Text},
                     {"FRate", &MyData::FRate},
                     {"TotalInterstitialPerc", &MyData::TotalInterstitialPerc},
                     {"HouseInterstitialPerc", &MyData::HouseInterstitialPerc}});
  return data;
}

}  // namespace ragdash
