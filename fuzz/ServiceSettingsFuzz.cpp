// settings.json: any text, read over the built-in settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/system/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  ragdash::fuzz::QuietLog();
  // The view carries its own length because the fuzzer's bytes have no terminating zero and may
  // hold zeros in the middle, which stay part of the text.
  ServiceSettings settings = ServiceSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "settings.json");
  (void)settings.ads.For("rewardedVideo");
  return 0;
}
