#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ClipFrame.h"

namespace ragdash::platform {

// Where the game's clips go, as an engine service: a folder (the data directory's clips/) in
// which each clip gets a new name by the time it was saved, or one file named up front (the
// command line's). The folder is made when the first clip is saved.
class ClipSaver {
 public:
  static ClipSaver IntoFolder(std::filesystem::path folder) { return ClipSaver(std::move(folder), false); }
  static ClipSaver AsFile(std::filesystem::path file) { return ClipSaver(std::move(file), true); }

  bool CanSave() const;
  // Writes the frames as an animated GIF; the file written, or nothing with the reason in *error.
  std::optional<std::filesystem::path> Save(const std::vector<ClipFrame>& frames, int delayCentiseconds,
                                            std::string* error = nullptr) const;

 private:
  ClipSaver(std::filesystem::path target, bool file) : target_(std::move(target)), file_(file) {}
  std::filesystem::path target_;
  bool file_ = false;
};

}  // namespace ragdash::platform
