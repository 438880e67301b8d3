#pragma once

#include <string>
#include <vector>

#include "platform/render/RenderQualityProfile.h"

namespace ragdash::platform {

class Engine;

// The render quality in use, an engine service that outlives scene loads. The window backend
// reads the active profile when it draws; headless it is only recorded.
class RenderQuality {
 public:
  // The engine's service, added when it has none.
  static RenderQuality& Of(Engine& engine);

  const RenderQualityProfile& Active() const { return active_; }
  // Out-of-range numbers are brought into range (render scale 0.1..1, anti-aliasing 0/2/4/8,
  // draw distance 10..the cameras' far plane; a draw distance that is no number is the default;
  // effects 0..1, no number: 1).
  void SetActive(const RenderQualityProfile& profile);
  // Names of the profiles made active, in order.
  const std::vector<std::string>& History() const { return history_; }

 private:
  RenderQualityProfile active_{"Default"};
  std::vector<std::string> history_;
};

}  // namespace ragdash::platform
