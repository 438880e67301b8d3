#pragma once

#include <optional>
#include <string>

#include "platform/core/reflect/FieldReader.h"
#include "platform/core/reflect/FieldTraits.h"
#include "platform/media/Sprite.h"

namespace ragdash::platform {

class Engine;

// Pictures in the assets directory as sprites over the whole picture, pivot in the middle.
class SpriteAsset {
 public:
  // From the engine's asset directory, decoded once per engine and shared. A file that cannot be
  // read or decoded logs an error and gives no sprite.
  static std::optional<Sprite> FromAsset(Engine& engine, const std::string& relativePath);
};

// Scene files give a sprite as an asset path; an empty path (or null) means no picture.
template <>
struct FieldTraits<std::optional<Sprite>> {
  static void Read(FieldReader& reader, std::optional<Sprite>& value) {
    std::string path;
    reader.ReadAssetPath(path);
    value = path.empty() ? std::nullopt : SpriteAsset::FromAsset(reader.GetEngine(), path);
  }
};

}  // namespace ragdash::platform
