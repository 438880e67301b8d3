// The remote configuration document: any text, read into its record of texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzQuiet.h"
#include "platform/net/JsonTextRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  ragdash::fuzz::QuietLog();
  const JsonTextRecord record = JsonTextRecord::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* key : {"TotalInterstitialPerc", "HouseInterstitialPerc", "IsEnabled", "IconUrl", "Id"})
    (void)record.Text(key).size();
  return 0;
}
