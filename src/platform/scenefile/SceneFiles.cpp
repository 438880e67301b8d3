/*
 * Connects scene names to JSON files under the assets directory and test-builds a whole directory
 * of them. Install hands the registry a fallback that maps a name through ScenePath to a file
 * builder, while CheckDirectory runs the loader over each file in a scratch engine and collects
 * error texts.
 */
#include "platform/scenefile/SceneFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/Scene.h"
#include "platform/scenefile/SceneFileLoader.h"
#include "platform/system/AssetDirectory.h"

namespace ragdash::platform {

void SceneFiles::Install(Engine& engine, const std::string& assetsDir) {
  // The lambda keeps its own copy of assetsDir because it runs on later lookups, after this call
  // has returned.
  engine.Scenes().SetFallback([assetsDir](std::string_view name) -> SceneRegistry::Builder {
    std::string path = ScenePath(assetsDir, name);
    std::error_code error;
    // The error_code overload turns a file system failure into false instead of an exception. The
    // empty builder leaves the name unknown.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return {};
    return SceneFileLoader(assetsDir).FileBuilder(path);
  });
}

std::string SceneFiles::ScenePath(const std::string& assetsDir, std::string_view name) {
  // Separators and dot names are refused so that a name stays inside scenes/: "menu" under
  // "assets" gives assets/scenes/menu.json, "a/b" gives an empty string.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) return {};
  return (std::filesystem::path(assetsDir) / "scenes" / (std::string(name) + ".json")).string();
}

std::vector<std::string> SceneFiles::CheckDirectory(const std::string& directory, const std::string& assetsDir,
                                                    const Inspector& inspect) {
  std::vector<std::string> errors;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    errors.push_back(directory + ": not a directory of scene files");
    return errors;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  if (error) errors.push_back(directory + ": " + error.message());
  // Directory iteration order is unspecified, so sorting keeps the messages in the same order
  // between runs.
  std::sort(files.begin(), files.end());

  // A scratch engine, and one batch held open around all of it: each scene is gone before the
  // batch ends, so no hook of anything built here runs.
  Engine engine;
  if (!assetsDir.empty()) AssetDirectory::Install(engine, assetsDir);
  SceneFileLoader loader(assetsDir);
  engine.BuildBatch([&] {
    for (const auto& file : files) {
      Scene scene(engine, file.stem().string());
      try {
        loader.LoadFile(file.string(), scene);
      } catch (const std::exception& e) {
        errors.push_back(e.what());
        // A scene that threw may be half built, so it is not passed to inspect.
        continue;
      }
      if (inspect) inspect(file.string(), scene);
    }
  });
  return errors;
}

}  // namespace ragdash::platform
