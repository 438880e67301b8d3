#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ragdash::platform {

class Engine;

// Small files of the game's own under the data directory (a track's ghost lap, say), by a path
// relative to it. Writes replace a file whole (a new file renamed over the old), so a file is
// either the old or the new one, never half of each.
class DataFiles {
 public:
  // Larger files are refused as not the game's: nothing it writes comes near.
  static constexpr std::uintmax_t kLargestFile = 8u << 20;

  explicit DataFiles(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path PathOf(std::string_view relative) const { return root_ / std::filesystem::path(relative); }

  // The file's bytes; nullopt when there is none (`problem` empty) or when it cannot be read as
  // one of the game's files (`problem` says why).
  std::optional<std::string> Read(std::string_view relative, std::string& problem) const;
  // Writes the whole file, creating its folders; false with `problem` set when it could not.
  bool Write(std::string_view relative, std::string_view bytes, std::string& problem) const;
  // Renames the file to "<name>.broken-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when taken) so
  // that nothing is lost; the new path, or empty with `problem` set.
  std::filesystem::path MoveAside(std::string_view relative, std::string& problem) const;

  // The engine's data files; nullptr when the game runs without a data directory.
  static DataFiles* Of(Engine& engine);

 private:
  std::filesystem::path root_;
};

}  // namespace ragdash::platform
