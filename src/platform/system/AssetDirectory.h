#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace ragdash::platform {

class Engine;

// Where the game's asset files (sounds, pictures, scenes) are: an engine service, so that each
// engine reads its own. Loaders take asset paths relative to it.
class AssetDirectory {
 public:
  // The directory an engine without one reads from: "assets" under the working directory.
  static constexpr std::string_view kDefault = "assets";

  explicit AssetDirectory(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // The file at `relativePath` under the directory.
  std::string File(std::string_view relativePath) const;

  static void Install(Engine& engine, std::string path);
  // The engine's asset directory, else the default.
  static const AssetDirectory& Of(const Engine& engine);

 private:
  std::string path_;
};

}  // namespace ragdash::platform
