/*
 * Filters addresses before a device-specific Launch sees them, and finds the services object of an
 * engine. OpenUrl logs and refuses what IsOpenableUrl rejects; Of installs a headless fallback on
 * first need.
 */
#include "platform/system/SystemServices.h"

#include <cctype>
#include <memory>

#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"

namespace ragdash::platform {

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast keeps negative
    // char values out of tolower, where they are undefined.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}
// Control characters shown as \xNN, so a refused address cannot break the log line.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    if (byte < 0x20 || byte == 0x7f) out += Format("\\x{:02X}", static_cast<unsigned>(byte));
    else out += c;
  }
  return out;
}

}  // namespace

bool SystemServices::IsOpenableUrl(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://")) schemeLength = 7;
  else if (StartsWithNoCase(url, "https://")) schemeLength = 8;
  if (schemeLength == 0 || url.size() == schemeLength) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool SystemServices::OpenUrl(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::ErrorFormat("Refused to open \"{0}\": only http and https addresses are opened.", Printable(url));
    return false;
  }
  return Launch(std::string(url));
}

SystemServices& SystemServices::Of(Engine& engine) {
  if (SystemServices* services = engine.Service<SystemServices>()) return *services;
  auto fallback = std::make_shared<HeadlessSystemServices>(ServiceSettings::Of(engine).applicationId);
  // Registered so that later calls find this same object. Its identifier comes from the settings
  // found at this moment, so those should be registered first.
  engine.SetService<SystemServices>(fallback);
  return *fallback;
}

}  // namespace ragdash::platform
