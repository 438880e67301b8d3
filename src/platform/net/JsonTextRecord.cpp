/*
 * Parses text with nlohmann::json and copies out just the top-level strings, so the document
 * itself is gone when Parse() returns.
 */
#include "platform/net/JsonTextRecord.h"

#include <nlohmann/json.hpp>

namespace ragdash::platform {

JsonTextRecord JsonTextRecord::Parse(std::string_view text) {
  JsonTextRecord record;
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    record.error_ = std::string("not JSON: ") + e.what();
    return record;
  }
  if (!document.is_object()) {
    record.error_ = std::string("not JSON: the text is a ") + document.type_name() + ", not an object";
    return record;
  }
  for (auto& [key, value] : document.items()) {
    // From {"Title": "a", "Id": 5} only Title is stored, so Has("Id") is false.
    if (value.is_string()) record.texts_.emplace(key, value.get_ref<std::string&>());
  }
  record.isJson_ = true;
  return record;
}

const std::string& JsonTextRecord::Text(std::string_view key) const {
  // Static, so the returned reference outlives the call; a reference to a found value lasts only
  // as long as the record.
  static const std::string empty;
  auto it = texts_.find(key);
  return it != texts_.end() ? it->second : empty;
}

bool JsonTextRecord::Has(std::string_view key) const { return texts_.find(key) != texts_.end(); }

}  // namespace ragdash::platform
