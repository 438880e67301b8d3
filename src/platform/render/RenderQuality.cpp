/*
 * Holds the one active quality profile per engine, created by Of on first use. Callers pass any
 * profile to SetActive, which repairs a copy before storing it, so readers such as the particle
 * and skid mark limits need no checks of their own.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/time/Engine.h"
#include "platform/render/ViewFrustum.h"

namespace ragdash::platform {
namespace {
// Nearer than this the road under the car would fade.
constexpr float kMinDrawDistance = 10;
}  // namespace

RenderQuality& RenderQuality::Of(Engine& engine) {
  if (auto* quality = engine.Service<RenderQuality>()) return *quality;
  auto quality = std::make_shared<RenderQuality>();
  engine.SetService<RenderQuality>(quality);
  return *quality;
}

void RenderQuality::SetActive(const RenderQualityProfile& profile) {
  RenderQualityProfile sound = profile;
  sound.renderScale = std::isfinite(sound.renderScale) ? std::clamp(sound.renderScale, 0.1f, 1.0f) : 1.0f;
  // Rounds down to a supported count: 6 becomes 4, 3 becomes 2, and 1 or less becomes 0.
  sound.antiAliasing = sound.antiAliasing >= 8 ? 8 : sound.antiAliasing >= 4 ? 4 : sound.antiAliasing >= 2 ? 2 : 0;
  if (!std::isfinite(sound.shadowDistance) || sound.shadowDistance < 0) sound.shadowDistance = 0;
  // Only NaN falls back to the default; infinity is clamped to the far plane.
  sound.drawDistance = std::isnan(sound.drawDistance) ? RenderQualityProfile{}.drawDistance
                                                      : std::clamp(sound.drawDistance, kMinDrawDistance,
                                                                   ViewFrustum::kFarPlane);
  sound.effects = std::isfinite(sound.effects) ? std::clamp(sound.effects, 0.0f, 1.0f) : 1.0f;
  active_ = sound;
  history_.push_back(sound.name);
}

}  // namespace ragdash::platform
