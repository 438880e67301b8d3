#include "platform/media/ClipSaver.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/media/GifWriter.h"

namespace ragdash::platform {

bool ClipSaver::CanSave() const { return GifWriter::Available(); }

std::optional<std::filesystem::path> ClipSaver::Save(const std::vector<ClipFrame>& frames, int delayCentiseconds,
                                                     std::string* error) const {
  std::filesystem::path path = target_;
  std::error_code ec;
  if (!file_) {
    std::filesystem::create_directories(target_, ec);
    if (ec) {
      if (error) *error = target_.string() + ": " + ec.message();
      return std::nullopt;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "crash-%Y%m%d-%H%M%S", &local);
    path = target_ / (std::string(name) + ".gif");
    // Two clips in one second keep both.
    for (int i = 2; std::filesystem::exists(path, ec); ++i) path = target_ / (std::string(name) + "-" + std::to_string(i) + ".gif");
  }
  if (!GifWriter::Write(path, frames, delayCentiseconds, error)) return std::nullopt;
  return path;
}

}  // namespace ragdash::platform
