/*
 * Each setter appends a change that owns copies of its key and text, so the caller's views need
 * not outlive the call.
 */
#include "platform/storage/PreferencesBatch.h"

namespace ragdash::platform {

PreferencesBatch& PreferencesBatch::SetInt(std::string_view key, std::int32_t value) {
  changes_.push_back({std::string(key), value});
  return *this;
}

PreferencesBatch& PreferencesBatch::SetText(std::string_view key, std::string_view value) {
  changes_.push_back({std::string(key), std::string(value)});
  return *this;
}

PreferencesBatch& PreferencesBatch::Append(const PreferencesBatch& later) {
  // Duplicate keys are not merged: {a=1} followed by {a=2} keeps both, with 2 last.
  changes_.insert(changes_.end(), later.changes_.begin(), later.changes_.end());
  return *this;
}

}  // namespace ragdash::platform
