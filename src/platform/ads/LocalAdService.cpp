/*
 * Simulates adverts with a list of pending entries that the frame loop counts down. Show only
 * queues an entry; OnFrameStart removes those whose time is up and then delivers their results.
 * Refused placements take the same path with no time left, so their callbacks are deferred too.
 */
#include "platform/ads/LocalAdService.h"

#include <exception>

#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"

namespace ragdash::platform {

std::shared_ptr<LocalAdService> LocalAdService::Install(Engine& engine, AdServiceSettings settings) {
  // One shared object fills both roles: game code finds it as AdService, and the frame loop drives
  // it as a system.
  auto service = std::make_shared<LocalAdService>(std::move(settings));
  engine.SetService<AdService>(service);
  engine.AddSystem(service);
  return service;
}

bool LocalAdService::IsReady(std::string_view placement) const { return settings_.For(placement).ready; }

void LocalAdService::Show() { Show(kDefaultPlacement, nullptr); }

void LocalAdService::Show(std::string_view placement, ResultCallback onResult) {
  const AdPlacementSettings& config = settings_.For(placement);
  if (!config.ready) {
    // Like a real service: refused, and told so from the next frame.
    pending_.push_back({std::string(placement), ShowResult::Failed, 0.0, false, std::move(onResult)});
    return;
  }
  shown_.emplace_back(placement);
  pending_.push_back({std::string(placement), config.result, config.seconds, true, std::move(onResult)});
}

// The returned view points into pending_, so it is good only until the next Show or frame start
// changes the list.
std::string_view LocalAdService::Showing() const {
  for (const Pending& p : pending_)
    if (p.onScreen) return p.placement;
  return {};
}

double LocalAdService::ShowingSecondsLeft() const {
  for (const Pending& p : pending_)
    if (p.onScreen) return p.remainingSeconds > 0 ? p.remainingSeconds : 0.0;
  return 0;
}

void LocalAdService::OnFrameStart(Engine& engine) {
  if (pending_.empty()) return;
  // Unscaled time lets an advert finish while the game is frozen at time scale 0. With 1 second
  // configured and frames of 0.4, the remainder goes 0.6, 0.2, -0.2, and the result comes on the
  // third frame.
  const double delta = engine.Time().UnscaledDeltaTime();
  std::vector<Pending> ended;
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->remainingSeconds -= delta;
    if (it->remainingSeconds <= 0) {
      ended.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks may show the next advert, so they run once the list is settled.
  for (Pending& p : ended) {
    if (!p.onResult) continue;
    // A throwing callback is logged here so that the remaining results of this frame are still
    // delivered.
    try {
      p.onResult(p.result);
    } catch (const std::exception& error) {
      Log::ErrorFormat("Ad result callback for \"{0}\" failed: {1}", p.placement, error.what());
    } catch (...) {
      Log::ErrorFormat("Ad result callback for \"{0}\" failed", p.placement);
    }
  }
}

}  // namespace ragdash::platform
