#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/AdServiceSettings.h"
#include "platform/core/time/EngineSystem.h"

namespace ragdash::platform {

// The ad service of this machine: an advert "plays" for the placement's configured real-time
// duration (the window build draws a placeholder while Showing() names one), then its configured
// result is reported from the frame loop. Never reports inside the call that showed it.
class LocalAdService : public AdService, public EngineSystem {
 public:
  explicit LocalAdService(AdServiceSettings settings = {}) : settings_(std::move(settings)) {}

  // Creates one, registers it as the engine's ad service and adds it to the frame loop.
  static std::shared_ptr<LocalAdService> Install(Engine& engine, AdServiceSettings settings = {});

  bool IsReady(std::string_view placement) const override;
  void Show() override;
  void Show(std::string_view placement, ResultCallback onResult) override;

  AdServiceSettings& Settings() { return settings_; }
  // Placements that were shown (ready when asked), oldest first.
  const std::vector<std::string>& ShownPlacements() const { return shown_; }
  // The placement on screen now; empty when none.
  std::string_view Showing() const;
  // Real seconds until the advert on screen ends; 0 when none.
  double ShowingSecondsLeft() const;

  void OnFrameStart(Engine& engine) override;

 private:
  struct Pending {
    std::string placement;
    ShowResult result;
    double remainingSeconds;
    bool onScreen;
    ResultCallback onResult;
  };

  AdServiceSettings settings_;
  std::vector<std::string> shown_;
  std::vector<Pending> pending_;
};

}  // namespace ragdash::platform
