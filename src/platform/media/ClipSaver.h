#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ClipFrame.h"

namespace ragdash::platform {

// Where the game's clips go, as an engine service: a folder (the data directory's clips/) in
// which each clip gets a new name by the time it was saved, or one file named up front (the
// command line's). The folder is made when the first clip is saved. In the browser the clip is
// written in the page's memory and handed to the page, which offers it as a download and, where
// the browser can share files, to share; the page's copy of the file goes at once.
class ClipSaver {
 public:
  static ClipSaver IntoFolder(std::filesystem::path folder) { return ClipSaver(std::move(folder), false); }
  static ClipSaver AsFile(std::filesystem::path file) { return ClipSaver(std::move(file), true); }

  bool CanSave() const;
  // Writes the frames as an animated GIF; the file written, or nothing with the reason in *error.
  // *told says where it went, for the player ("Saved to PATH", in the browser "Downloaded NAME").
  std::optional<std::filesystem::path> Save(const std::vector<ClipFrame>& frames, int delayCentiseconds,
                                            std::string* error = nullptr, std::string* told = nullptr) const;

 private:
  // The browser build's hand-off of a written clip to the page (browser/ClipOfferBrowser.cpp).
  static bool OfferToPage(const std::filesystem::path& file, std::string* told, std::string* error);

  ClipSaver(std::filesystem::path target, bool file) : target_(std::move(target)), file_(file) {}
  std::filesystem::path target_;
  bool file_ = false;
};

}  // namespace ragdash::platform
