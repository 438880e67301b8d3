/*
 * Picks a data directory from an explicit path or the environment, then creates it if asked.
 * Problems are recorded in the returned object, so callers test IsValid before using the path.
 */
#include "platform/system/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // Building a string from null is undefined, so an unset variable becomes empty.
  return value != nullptr ? value : "";
}

}  // namespace

DataDirectory::Environment DataDirectory::Environment::OfProcess() {
  return Environment{Variable("XDG_DATA_HOME"), Variable("HOME")};
}

DataDirectory DataDirectory::Choose(std::string_view explicitPath, const Environment& environment) {
  DataDirectory result;
  // An explicit path may be relative, unlike the environment values.
  if (!explicitPath.empty()) {
    result.path_ = std::filesystem::path(explicitPath);
    return result;
  }
  // Under the XDG base directory rules a relative value is invalid and ignored.
  std::filesystem::path xdg(environment.xdgDataHome);
  // With XDG_DATA_HOME "data" and HOME "/home/u", the result is /home/u/.local/share/ragdash.
  if (!xdg.empty() && xdg.is_absolute()) {
    result.path_ = xdg / "ragdash";
    return result;
  }
  std::filesystem::path home(environment.home);
  if (!home.empty() && home.is_absolute()) {
    result.path_ = home / ".local" / "share" / "ragdash";
    return result;
  }
  result.error_ = "Cannot find a data directory: neither XDG_DATA_HOME nor HOME names an absolute path; "
                  "give one with --data-dir";
  return result;
}

DataDirectory DataDirectory::Prepare(std::string_view explicitPath, const Environment& environment) {
  DataDirectory result = Choose(explicitPath, environment);
  if (!result.IsValid()) return result;
  std::error_code error;
  std::filesystem::create_directories(result.path_, error);
  // The last test keeps an error from is_directory itself from being replaced by not_a_directory.
  if (!error && !std::filesystem::is_directory(result.path_, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    // The path stays set beside the error, so a non-empty Path does not prove success.
    result.error_ = Format("Cannot create the data directory {0}: {1}", result.path_.string(), error.message());
  }
  return result;
}

}  // namespace ragdash::platform
