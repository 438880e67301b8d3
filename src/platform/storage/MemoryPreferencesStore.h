#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/storage/PreferencesStore.h"

namespace ragdash::platform {

// A store that lives only as long as the object: the unit-test store, and the in-memory copy
// behind the SQLite store.
class MemoryPreferencesStore final : public PreferencesStore {
 public:
  using Value = PreferencesBatch::Value;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
  std::string GetText(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetText(std::string_view key, std::string_view value) override;
  void Write(const PreferencesBatch& batch) override;

  // The stored value of a key, or nullptr when it was never written.
  const Value* Find(std::string_view key) const;
  // The same keys with the same values.
  bool operator==(const MemoryPreferencesStore& other) const { return values_ == other.values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace ragdash::platform
