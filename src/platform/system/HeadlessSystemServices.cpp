/*
 * Logs and records an address in place of opening it, and always reports success.
 */
#include "platform/system/HeadlessSystemServices.h"

#include "platform/core/log/Log.h"

namespace ragdash::platform {

bool HeadlessSystemServices::Launch(const std::string& url) {
  Log::InfoFormat("Open URL: {0}", url);
  opened_.push_back(url);
  return true;
}

}  // namespace ragdash::platform
