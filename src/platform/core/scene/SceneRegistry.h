#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ragdash::platform {

class Scene;

// The scenes the game can load, by name. A builder fills an empty scene; it throws to refuse
// (a broken scene file), and the load then fails without touching the running scene.
class SceneRegistry {
 public:
  using Builder = std::function<void(Scene&)>;

  void Add(std::string name, Builder builder);
  // Consulted for names not added explicitly (scene files on disk, say).
  void SetFallback(std::function<Builder(std::string_view name)> fallback) { fallback_ = std::move(fallback); }
  Builder Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return static_cast<bool>(Find(name)); }

 private:
  std::map<std::string, Builder, std::less<>> builders_;
  std::function<Builder(std::string_view)> fallback_;
};

}  // namespace ragdash::platform
