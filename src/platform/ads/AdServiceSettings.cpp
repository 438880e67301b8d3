/*
 * Converts advert results to text and back, with ShowResultName as the single source of the
 * spelling. A new result needs a case there and a place in ParseResult's list.
 */
#include "platform/ads/AdServiceSettings.h"

namespace ragdash::platform {

std::string_view ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  // Reached only by a number outside the enum.
  return "Failed";
}

std::optional<ShowResult> AdServiceSettings::ParseResult(std::string_view name) {
  for (ShowResult result : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}) {
    if (name == ShowResultName(result)) return result;
  }
  return std::nullopt;
}

}  // namespace ragdash::platform
