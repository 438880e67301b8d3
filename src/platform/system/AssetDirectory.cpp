/*
 * Joins asset paths to a directory held as an engine service, with a shared default for engines
 * that have none.
 */
#include "platform/system/AssetDirectory.h"

#include <filesystem>
#include <memory>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

std::string AssetDirectory::File(std::string_view relativePath) const {
  // An absolute relativePath replaces the directory instead of being appended to it.
  return (std::filesystem::path(path_) / relativePath).string();
}

void AssetDirectory::Install(Engine& engine, std::string path) {
  engine.SetService<AssetDirectory>(std::make_shared<AssetDirectory>(std::move(path)));
}

const AssetDirectory& AssetDirectory::Of(const Engine& engine) {
  // Static, so the returned reference stays valid after the call.
  static const AssetDirectory fallback{std::string(kDefault)};
  const AssetDirectory* installed = engine.Service<AssetDirectory>();
  return installed != nullptr ? *installed : fallback;
}

}  // namespace ragdash::platform
