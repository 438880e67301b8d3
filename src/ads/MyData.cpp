/*
 * Reads the house advert's settings out of the configuration text by walking one table that pairs
 * each key with its field, its limit and what happens past that limit. A text that does not parse
 * ends the call before any field is read. After that, a value over its limit costs only its own
 * field and adds a note; the other fields are still filled.
 */
#include "ads/MyData.h"

#include "platform/core/log/TextFormat.h"
#include "platform/net/JsonTextRecord.h"

namespace ragdash {

namespace {

using platform::JsonTextRecord;

// One row of the table in FromJson. A key is read only if it has a row, so a new field needs one.
struct Limit {
  const char* key;
  std::string MyData::*member;
  std::size_t maxChars;
  bool cut;  // false: a value over the limit is dropped
};

}  // namespace

std::optional<MyData> MyData::FromJson(std::string_view text, std::string* error, std::vector<std::string>* notes) {
  auto record = JsonTextRecord::Parse(text);
  if (!record.IsJson()) {
    if (error != nullptr) *error = record.Error();
    return std::nullopt;
  }
  static const Limit kLimits[] = {
      {"IsEnabled", &MyData::IsEnabled, kMaxIdChars, false},
      {"AppTitle", &MyData::AppTitle, kMaxTextChars, true},
      {"IconUrl", &MyData::IconUrl, kMaxAddressChars, false},
      {"InterstitialSpriteUrl", &MyData::InterstitialSpriteUrl, kMaxAddressChars, false},
      {"Id", &MyData::Id, kMaxIdChars, false},
      {"Text", &MyData::Text, kMaxTextChars, true},
      {"FRate", &MyData::FRate, kMaxIdChars, false},
      {"TotalInterstitialPerc", &MyData::TotalInterstitialPerc, kMaxIdChars, false},
      {"HouseInterstitialPerc", &MyData::HouseInterstitialPerc, kMaxIdChars, false},
  };
  MyData data;
  for (const Limit& limit : kLimits) {
    const std::string& value = record.Text(limit.key);
    const std::size_t chars = JsonTextRecord::CharCount(value);
    // The limit itself still passes: a Text of 200 characters is copied whole, one of 201 is cut
    // to 200, and an Id of 201 stays empty.
    if (chars <= limit.maxChars) {
      data.*(limit.member) = value;
      continue;
    }
    if (limit.cut) data.*(limit.member) = JsonTextRecord::FirstChars(value, limit.maxChars);
    if (notes != nullptr)
      notes->push_back(limit.cut ? platform::Format("\"{0}\" has {1} characters; only the first {2} are used", limit.key,
                                                    chars, limit.maxChars)
                                 : platform::Format("\"{0}\" has {1} characters, over the limit of {2}; it is not used",
                                                    limit.key, chars, limit.maxChars));
  }
  return data;
}

}  // namespace ragdash
