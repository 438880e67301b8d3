#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/PreferencesBatch.h"

namespace ragdash::platform {

// A persistent map from text keys to 32-bit integers or texts. Every read names its default,
// which it returns when the key was never written or holds a value of the other type.
// A value written is returned by every later read of the same store object.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
  virtual std::string GetText(std::string_view key, std::string_view defaultValue) const = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetText(std::string_view key, std::string_view value) = 0;
  // Every change of the batch, in order, as one write: the saved data never holds some of them
  // without the others. Later reads see all of them at once.
  virtual void Write(const PreferencesBatch& batch) = 0;

  // Every write between these two (see WriteGroup), from code that writes key by key, is saved as
  // one batch when the outermost group ends. A store that saves at once has nothing to group.
  virtual void BeginGroup() {}
  virtual void EndGroup() {}

  // Why changes are not reaching the saved data now (a read-only or full disk, say), or empty
  // while they are. A store that keeps nothing beyond the run has nothing to report.
  virtual std::string SaveProblem() const { return {}; }
};

}  // namespace ragdash::platform
