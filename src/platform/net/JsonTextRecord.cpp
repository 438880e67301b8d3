/*
 * Copies the string values of a JSON object into a map for lookup by key, and counts or cuts UTF-8
 * text by characters.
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
    if (value.is_string()) record.texts_.emplace(key, value.get_ref<std::string&>());
  }
  // Set last, so both early returns leave the record marked as not JSON. An object without strings
  // still counts as JSON.
  record.isJson_ = true;
  return record;
}

const std::string& JsonTextRecord::Text(std::string_view key) const {
  static const std::string empty;
  auto it = texts_.find(key);
  // Either reference outlives the call: the shared empty string stays, a found one lives as long
  // as the record's entry.
  return it != texts_.end() ? it->second : empty;
}

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

// The parser accepts only well-formed UTF-8, so every character starts with a non-continuation byte.
std::size_t JsonTextRecord::CharCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

std::string_view JsonTextRecord::FirstChars(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    // Cuts where the next character begins: for "aéb" (4 bytes) and maxChars 2, 'b' at index 3
    // stops the loop and 3 bytes are returned.
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

bool JsonTextRecord::Has(std::string_view key) const { return texts_.find(key) != texts_.end(); }

}  // namespace ragdash::platform
