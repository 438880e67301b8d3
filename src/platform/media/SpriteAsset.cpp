#include "platform/media/SpriteAsset.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/media/Texture.h"

namespace ragdash::platform {
namespace {

std::string& Root() {
  static std::string root = "assets";
  return root;
}

std::map<std::string, std::shared_ptr<const Texture>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Texture>> cache;
  return cache;
}

}  // namespace

std::optional<Sprite> SpriteAsset::FromAsset(const std::string& relativePath) {
  auto& cache = Cache();
  auto it = cache.find(relativePath);
  if (it == cache.end()) {
    std::string file = (std::filesystem::path(Root()) / relativePath).string();
    auto texture = std::make_shared<Texture>(1, 1);
    std::string error;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "the file cannot be read";
    } else {
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!texture->LoadImage(bytes, &error) && error.empty()) error = "not a picture";
    }
    if (!error.empty()) {
      Log::Error(Format("Cannot load the picture {0}: {1}", file, error));
      texture = nullptr;
    }
    it = cache.emplace(relativePath, std::move(texture)).first;
  }
  if (!it->second) return std::nullopt;
  const Texture& texture = *it->second;
  return Sprite::Create(it->second, {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())},
                        {0.5f, 0.5f});
}

void SpriteAsset::SetAssetsDirectory(std::string directory) {
  Root() = std::move(directory);
  Cache().clear();
}

const std::string& SpriteAsset::AssetsDirectory() { return Root(); }

}  // namespace ragdash::platform
