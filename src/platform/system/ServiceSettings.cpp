/*
 * Lays a JSON file over the built-in values that a default-constructed settings object already
 * holds. Load checks the file on disk and passes its text to Parse, which gives the "ads" entry to
 * the placement readers and sends the text entries through Set, so both routes share one check of
 * values. A bad entry is logged under the source name and costs only itself, while a document that
 * cannot be read or parsed costs the whole file. Of looks up the settings registered with an
 * engine.
 */
#include "platform/system/ServiceSettings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/time/Engine.h"
#include "platform/core/file/RegularFile.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/net/UrlEncoding.h"
#include "platform/system/SystemServices.h"

namespace ragdash::platform {

namespace {

using Json = nlohmann::json;

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(std::string message) {
  if (!message.empty() && message.front() == '[') {
    // Cuts only when the tag is closed: "[json.exception.parse_error.101] parse error" becomes
    // "parse error", and a message without "] " passes unchanged.
    if (auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
  }
  return message;
}

// Why a value cannot be the setting `key`; empty when it can.
std::string TextSettingProblem(std::string_view key, std::string_view value) {
  // The three address keys must pass the URL check, which also refuses an empty value; the two
  // identifiers only have to be non-empty.
  const bool isAddress = key == "url" || key == "StoreDetailsUrl" || key == "StoreDeveloperUrl";
  if (isAddress && !SystemServices::IsOpenableUrl(value)) return "is not an http or https address";
  if (!isAddress && value.empty()) return "is empty";
  return {};
}

// The placement comes in holding its current values, and a field is written only after its own
// check, so one bad entry does not stop the others from applying.
void ReadPlacement(const Json& value, const std::string& where, std::string_view source,
                   AdPlacementSettings& placement) {
  if (!value.is_object()) {
    Log::ErrorFormat("{0}: {1} is not a JSON object; its built-in values are used.", source, where);
    return;
  }
  for (const auto& [key, entry] : value.items()) {
    const std::string place = Format("{0}.\"{1}\"", where, key);
    if (key == "ready") {
      if (entry.is_boolean()) placement.ready = entry.get<bool>();
      else Log::ErrorFormat("{0}: {1} is not true or false; its built-in value is used.", source, place);
    } else if (key == "result") {
      // A value that is not a string becomes nullopt, so a wrong type and an unknown word end in
      // the same error line.
      auto result = entry.is_string() ? AdServiceSettings::ParseResult(entry.get<std::string>()) : std::nullopt;
      if (result) placement.result = *result;
      else
        Log::ErrorFormat("{0}: {1} is not \"Failed\", \"Skipped\" or \"Finished\"; its built-in value is used.",
                         source, place);
    } else if (key == "seconds") {
      // The type test comes first because get<double> throws on a string. Both ends of the range
      // are accepted, and the range is checked before the value narrows to float.
      if (entry.is_number() && entry.get<double>() >= 0 && entry.get<double>() <= 3600) {
        placement.seconds = entry.get<float>();
      } else {
        Log::ErrorFormat("{0}: {1} is not a number of seconds from 0 to 3600; its built-in value is used.", source,
                         place);
      }
    } else {
      Log::ErrorFormat("{0}: unknown setting {1}; it is ignored.", source, place);
    }
  }
}

void ReadAds(const Json& value, std::string_view source, AdServiceSettings& ads) {
  if (!value.is_object()) {
    Log::ErrorFormat("{0}: \"ads\" is not a JSON object of placements; the built-in ad settings are used.", source);
    return;
  }
  for (const auto& [name, entry] : value.items()) {
    // A placement not named before starts from the defaults.
    AdPlacementSettings placement = ads.For(name);
    ReadPlacement(entry, Format("\"ads\".\"{0}\"", name), source, placement);
    // Stored even when the entry was refused, in which case the name simply keeps the values that
    // For gave.
    ads.placements[name] = placement;
  }
}

}  // namespace

// The id is encoded so that characters such as "&" stay part of the query value.
std::string ServiceSettings::DeveloperPage(std::string_view developerId) {
  return "https://play.google.com/store/apps/developer?id=" + UrlEncoding::EncodeComponent(developerId);
}

ServiceSettings ServiceSettings::Parse(std::string_view text, std::string_view source) {
  ServiceSettings settings;
  Json document;
  try {
    // Malformed text throws, and so does empty text, so an empty file is reported as not JSON
    // rather than treated as missing.
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {
    Log::ErrorFormat("{0}: not JSON ({1}); the built-in settings are used.", source, WithoutExceptionTag(error.what()));
    return settings;
  }
  if (!document.is_object()) {
    Log::ErrorFormat("{0}: the top level is not a JSON object; the built-in settings are used.", source);
    return settings;
  }
  // The JSON object iterates in sorted key order, not file order, so "DeveloperId" is set before
  // "StoreDeveloperUrl". A page given in the file therefore replaces the one derived from the id,
  // however the two are ordered there.
  for (const auto& [key, value] : document.items()) {
    if (key == "ads") {
      ReadAds(value, source, settings.ads);
      continue;
    }
    // A new text setting must be added to this list as well as to Set, or the file's entry is
    // ignored as unknown.
    if (key != "url" && key != "StoreDetailsUrl" && key != "StoreDeveloperUrl" && key != "DeveloperId" &&
        key != "ApplicationId") {
      Log::ErrorFormat("{0}: unknown setting \"{1}\"; it is ignored.", source, key);
      continue;
    }
    if (!value.is_string()) {
      Log::ErrorFormat("{0}: \"{1}\" is not a JSON string; its built-in value is used.", source, key);
      continue;
    }
    std::string error;
    // Set writes nothing when it fails, which is what leaves the built-in value in place.
    if (!settings.Set(key, value.get<std::string>(), &error)) {
      Log::ErrorFormat("{0}: {1}; its built-in value is used.", source, error);
    }
  }
  return settings;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& dataDirectory) {
  const std::filesystem::path path = dataDirectory / kFileName;
  const std::string source = path.string();
  std::error_code ec;
  // The error_code form reports failures without throwing. It follows links, so a link to a
  // missing target counts as a missing file.
  const auto status = std::filesystem::status(path, ec);
  // A loop of links or a folder that cannot be searched is a file the player meant, not none.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    Log::ErrorFormat("{0}: cannot be read ({1}); the built-in settings are used.", source, ec.message());
    return ServiceSettings{};
  }
  // Absence is the one case here that gives the defaults without an error line.
  if (!std::filesystem::exists(status)) return ServiceSettings{};
  if (std::filesystem::is_directory(status)) {
    Log::ErrorFormat("{0}: is a directory, not a settings file; the built-in settings are used.", source);
    return ServiceSettings{};
  }
  if (const std::string kind = RegularFile::NotRegular(path); !kind.empty()) {
    // A FIFO would hold the start up until something writes to it.
    Log::ErrorFormat("{0}: is {1}, not a settings file; the built-in settings are used.", source, kind);
    return ServiceSettings{};
  }
  // Read whole, so a runaway file must not be read at all.
  const auto size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, ec) : 0;
  // A failed size query leaves no usable size, so ec is tested first and the read below decides
  // instead.
  if (!ec && size > kMaxFileBytes) {
    Log::ErrorFormat("{0}: is {1} bytes, more than the {2} a settings file may hold; the built-in settings are used.",
                     source, size, kMaxFileBytes);
    return ServiceSettings{};
  }
  std::ifstream file(path, std::ios::binary);
  std::string text;
  if (file) {
    // A device or pipe has no size: read no more than the cap either way.
    text.resize(kMaxFileBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Shrinks the buffer to the bytes really read.
    text.resize(static_cast<std::size_t>(file.gcount()));
  }
  // A file shorter than the buffer sets the fail bit at its end, so testing the stream itself
  // would refuse ordinary files; only a failed open or a hard read error counts.
  if (!file.is_open() || file.bad()) {
    Log::ErrorFormat("{0}: cannot be read; the built-in settings are used.", source);
    return ServiceSettings{};
  }
  // The buffer holds one byte more than the cap: 65536 bytes pass, while a 65537th proves the file
  // too large without reading the rest. This also covers input whose size was not known
  // beforehand.
  if (text.size() > kMaxFileBytes) {
    Log::ErrorFormat("{0}: holds more than the {1} bytes a settings file may hold; the built-in settings are used.",
                     source, kMaxFileBytes);
    return ServiceSettings{};
  }
  return Parse(text, source);
}

bool ServiceSettings::Set(std::string_view key, std::string_view value, std::string* error) {
  // Points at the field the key names. It is written only after the key and value have passed
  // their checks, so a false result leaves the settings as they were.
  std::string* target = nullptr;
  if (key == "url") target = &url;
  else if (key == "StoreDetailsUrl") target = &StoreDetailsUrl;
  else if (key == "StoreDeveloperUrl") target = &StoreDeveloperUrl;
  else if (key == "DeveloperId") target = &developerId;
  else if (key == "ApplicationId") target = &applicationId;
  if (target == nullptr) {
    if (error) *error = Format("unknown setting \"{0}\"", key);
    return false;
  }
  if (std::string problem = TextSettingProblem(key, value); !problem.empty()) {
    if (error) *error = Format("\"{0}\" {1}: \"{2}\"", key, problem, value);
    return false;
  }
  // The page that followed the old id follows the new one.
  if (target == &developerId && StoreDeveloperUrl == DeveloperPage(developerId)) {
    // Must run before the new id is stored, because the comparison needs the old one. Changing
    // "RagdashGames" to "Foo" turns a derived page into one ending in "id=Foo"; a page that
    // differs from the derived one stays.
    StoreDeveloperUrl = DeveloperPage(value);
  }
  *target = std::string(value);
  return true;
}

const ServiceSettings& ServiceSettings::Of(const Engine& engine) {
  // Built once and shared by the engines that have no settings service, so the returned reference
  // stays valid after the call.
  static const ServiceSettings defaults;
  const ServiceSettings* settings = engine.Service<ServiceSettings>();
  return settings != nullptr ? *settings : defaults;
}

}  // namespace ragdash::platform
