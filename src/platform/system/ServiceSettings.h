#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ads/AdServiceSettings.h"

namespace ragdash::platform {

class Engine;

// Addresses outside the game and the ad stand-in's behaviour: built-in defaults, then
// settings.json in the data directory, then whatever the command line sets.
//
//   {"url": "http://127.0.0.1:8765/FOLDER_NAME/data.json",
//    "StoreDetailsUrl": "https://play.google.com/store/apps/details?id=",
//    "StoreDeveloperUrl": "https://play.google.com/store/apps/developer?id=RagdashGames",
//    "DeveloperId": "RagdashGames", "ApplicationId": "com.ragdash.game",
//    "ads": {"rewardedVideo": {"ready": true, "result": "Finished", "seconds": 1.5}}}
struct ServiceSettings {
  static constexpr std::string_view kFileName = "settings.json";
  // A settings file is a few lines; a larger one is refused whole.
  static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  // The remote configuration document.
  std::string url = "http://127.0.0.1:8765/FOLDER_NAME/data.json";
  // The store's app-details page; an identifier is appended after "id=".
  std::string StoreDetailsUrl = "https://play.google.com/store/apps/details?id=";
  // The maker's id on the store.
  std::string developerId = "RagdashGames";
  // The maker's page; follows developerId unless given itself.
  std::string StoreDeveloperUrl = DeveloperPage(developerId);
  // This application's own store identifier.
  std::string applicationId = "com.ragdash.game";
  // How the stand-in ad service answers, per placement.
  AdServiceSettings ads;

  // The store's developer page of a developer id.
  static std::string DeveloperPage(std::string_view developerId);

  // settings.json of the data directory over the defaults. A missing file gives the defaults;
  // a file or entry that cannot be used gives an error line naming the file and what is wrong,
  // and the built-in value of whatever it could not give.
  static ServiceSettings Load(const std::filesystem::path& dataDirectory);
  // The same for a document's text; `source` names it in error lines.
  static ServiceSettings Parse(std::string_view text, std::string_view source);

  // Sets a text setting by its settings.json key ("url", "StoreDetailsUrl", "StoreDeveloperUrl",
  // "DeveloperId", "ApplicationId"). An unknown key or an unusable value changes nothing and
  // gives false with the reason in *error.
  bool Set(std::string_view key, std::string_view value, std::string* error = nullptr);

  // The engine's settings service, else the built-in defaults.
  static const ServiceSettings& Of(const Engine& engine);
};

}  // namespace ragdash::platform
