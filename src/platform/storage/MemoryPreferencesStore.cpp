/*
 * Keeps preferences in an ordered map whose values hold either an integer or a text. The getters
 * go through Find and fall back to the caller's default, and Write replays a batch through the two
 * setters.
 */
#include "platform/storage/MemoryPreferencesStore.h"

namespace ragdash::platform {

std::int32_t MemoryPreferencesStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return defaultValue;
  const auto* number = std::get_if<std::int32_t>(value);
  // A text stored under this key also yields the default; nothing is converted, so "12" does not
  // read as 12.
  return number != nullptr ? *number : defaultValue;
}

std::string MemoryPreferencesStore::GetText(std::string_view key, std::string_view defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) return std::string(defaultValue);
  const auto* text = std::get_if<std::string>(value);
  return text != nullptr ? *text : std::string(defaultValue);
}

void MemoryPreferencesStore::SetInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    // Assigning to the variant may change its type: after SetInt on a key that held text, GetText
    // returns its default.
    it->second = value;
  }
}

void MemoryPreferencesStore::SetText(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

void MemoryPreferencesStore::Write(const PreferencesBatch& batch) {
  // Changes apply in batch order, so the last one for a repeated key wins.
  for (const PreferencesBatch::Change& change : batch.Changes()) {
    if (const auto* number = std::get_if<std::int32_t>(&change.value)) {
      SetInt(change.key, *number);
    } else {
      SetText(change.key, std::get<std::string>(change.value));
    }
  }
}

const MemoryPreferencesStore::Value* MemoryPreferencesStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace ragdash::platform
