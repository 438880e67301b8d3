/*
 * Turns an asset path into a sprite, reading and decoding a file only the first time an engine
 * asks for it. The result, good or bad, goes into a cache held by the engine as a service. Later
 * calls build a new Sprite around the cached texture, so sprites of one file share its pixels.
 */
#include "platform/media/SpriteAsset.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/TextFormat.h"
#include "platform/media/Texture.h"
#include "platform/system/AssetDirectory.h"

namespace ragdash::platform {
namespace {

// The pictures an engine has decoded, by file; null for one that could not be.
struct PictureCache {
  std::map<std::string, std::shared_ptr<const Texture>> textures;

  static PictureCache& Of(Engine& engine) {
    if (auto* cache = engine.Service<PictureCache>()) return *cache;
    auto cache = std::make_shared<PictureCache>();
    engine.SetService<PictureCache>(cache);
    return *cache;
  }
};

}  // namespace

std::optional<Sprite> SpriteAsset::FromAsset(Engine& engine, const std::string& relativePath) {
  auto& cache = PictureCache::Of(engine).textures;
  const std::string file = AssetDirectory::Of(engine).File(relativePath);
  auto it = cache.find(file);
  if (it == cache.end()) {
    // The 1 by 1 size is only a placeholder: a successful LoadImage() replaces both size and
    // pixels.
    auto texture = std::make_shared<Texture>(1, 1);
    std::string error;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "the file cannot be read";
    } else {
      // Stream buffer iterators take the bytes as they are, without skipping whitespace.
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!texture->LoadImage(bytes, &error) && error.empty()) error = "not a picture";
    }
    // From here a non-empty error is the only sign of failure, which is why a failed decode
    // without a reason was given one.
    if (!error.empty()) {
      Log::ErrorFormat("Cannot load the picture {0}: {1}", file, error);
      texture = nullptr;
    }
    // A null texture is stored too, so a bad file is neither read nor logged again for this
    // engine.
    it = cache.emplace(file, std::move(texture)).first;
  }
  if (!it->second) return std::nullopt;
  const Texture& texture = *it->second;
  return Sprite::Create(it->second, {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())},
                        {0.5f, 0.5f});
}

}  // namespace ragdash::platform
