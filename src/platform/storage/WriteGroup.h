#pragma once

#include "platform/storage/PreferencesStore.h"

namespace ragdash::platform {

// Writes made while it lives are saved together, all or none: a purchase's payment with its unlock.
class WriteGroup {
 public:
  explicit WriteGroup(PreferencesStore& store) : store_(store) { store_.BeginGroup(); }
  ~WriteGroup() { store_.EndGroup(); }
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;

 private:
  PreferencesStore& store_;
};

}  // namespace ragdash::platform
