#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ragdash::platform {

// Changes to a preferences store that belong together, in the order they were made: a store
// writes them all or none (a won race's unlock with its prize, say).
class PreferencesBatch {
 public:
  using Value = std::variant<std::int32_t, std::string>;
  struct Change {
    std::string key;
    Value value;
  };

  PreferencesBatch& SetInt(std::string_view key, std::int32_t value);
  PreferencesBatch& SetText(std::string_view key, std::string_view value);
  // The changes of `later` after these.
  PreferencesBatch& Append(const PreferencesBatch& later);

  const std::vector<Change>& Changes() const { return changes_; }
  bool Empty() const { return changes_.empty(); }

 private:
  std::vector<Change> changes_;
};

}  // namespace ragdash::platform
