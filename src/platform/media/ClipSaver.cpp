/*
 * Picks a path for a clip, has GifWriter encode the frames there, then reports the place or, in
 * the browser build, hands the file to the page.
 */
#include "platform/media/ClipSaver.h"

#include <system_error>

#include "platform/core/time/LocalTimestamp.h"
#include "platform/media/GifWriter.h"

namespace ragdash::platform {

// Tells only whether an encoder was compiled in; Save can still fail on the folder or the write.
bool ClipSaver::CanSave() const { return GifWriter::Available(); }

std::optional<std::filesystem::path> ClipSaver::Save(const std::vector<ClipFrame>& frames, int delayCentiseconds,
                                                     std::string* error, std::string* told) const {
  std::filesystem::path folder = target_;
#ifdef __EMSCRIPTEN__
  // Not the saved game's directory, which the page copies to its storage: the page takes it.
  folder = std::filesystem::temp_directory_path();
#endif
  std::filesystem::path path = folder;
  std::error_code ec;
  if (!file_) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      if (error) *error = folder.string() + ": " + ec.message();
      return std::nullopt;
    }
    const std::string name = "crash-" + LocalTimestamp();
    // For one timestamp T the names run crash-T.gif, crash-T-2.gif, crash-T-3.gif.
    path = folder / (name + ".gif");
    // Two clips in one second keep both.
    for (int i = 2; std::filesystem::exists(path, ec); ++i) path = folder / (name + "-" + std::to_string(i) + ".gif");
  }
  if (!GifWriter::Write(path, frames, delayCentiseconds, error)) return std::nullopt;
#ifdef __EMSCRIPTEN__
  // A failed hand-off fails the whole save, although the GIF was written.
  if (!OfferToPage(path, told, error)) return std::nullopt;
#else
  if (told) *told = "Saved to " + path.string();
#endif
  return path;
}

}  // namespace ragdash::platform
