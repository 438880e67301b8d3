#pragma once

#include "platform/core/log/Log.h"

namespace ragdash::fuzz {

// Bad input is logged by design; millions of error lines would only slow the fuzzer.
inline void QuietLog() {
  static const bool done = [] {
    platform::Log::ClearSinks();
    return true;
  }();
  (void)done;
}

}  // namespace ragdash::fuzz
