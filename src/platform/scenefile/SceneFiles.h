#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ragdash::platform {

class Engine;
class Scene;

// Scene files on disk: <assetsDir>/scenes/<name>.json, templates in <assetsDir>/templates/.
class SceneFiles {
 public:
  // Scenes not added to the engine's registry by name load from their file, read afresh on
  // every load; a name without a file stays unknown.
  static void Install(Engine& engine, const std::string& assetsDir);
  // Where the scene of that name lives; empty for a name that cannot be a file name.
  static std::string ScenePath(const std::string& assetsDir, std::string_view name);
  // Builds every *.json in `directory` (in name order) in a scratch engine, templates they use
  // included, without running any hook. One message per file that fails; empty when all load.
  // `inspect` sees each scene that built (its file, the scene) before it is taken down again.
  using Inspector = std::function<void(const std::string& file, Scene& scene)>;
  static std::vector<std::string> CheckDirectory(const std::string& directory, const std::string& assetsDir,
                                                 const Inspector& inspect = nullptr);
};

}  // namespace ragdash::platform
