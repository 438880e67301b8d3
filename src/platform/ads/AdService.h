#pragma once

#include <functional>
#include <string_view>

namespace ragdash::platform {

// How a shown advert ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// The advertising service: readiness of a placement, the default placement, named placements
// with a result. Results always arrive later, on the main thread, from the frame loop.
class AdService {
 public:
  using ResultCallback = std::function<void(ShowResult)>;

  // The placement Show() without a name uses.
  static constexpr std::string_view kDefaultPlacement = "video";

  virtual ~AdService() = default;
  virtual bool IsReady(std::string_view placement) const = 0;
  // Shows the default placement; nobody hears how it ended.
  virtual void Show() = 0;
  // A placement that is not ready ends as Failed.
  virtual void Show(std::string_view placement, ResultCallback onResult) = 0;
};

// Name of a result for logs and settings ("Failed", "Skipped", "Finished").
std::string_view ShowResultName(ShowResult result);

}  // namespace ragdash::platform
