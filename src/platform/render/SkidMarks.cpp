/*
 * Keeps ground marks in a ring whose size follows the active quality profile. Add fills it, then
 * overwrites from oldest_ on; a changed size takes effect at the next Add, not at once. Expired
 * marks stay in storage and in Count until overwritten or cleared, and StrengthAt merely gives
 * them 0.
 */
#include "platform/render/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene/BehaviourRegistry.h"
#include "platform/core/time/Engine.h"
#include "platform/render/RenderQuality.h"

namespace ragdash::platform {

const std::vector<SkidMarks*>& SkidMarks::AllEnabled(Engine& engine) { return engine.Registry<SkidMarks>().Members(); }

SkidMarks* SkidMarks::Find(Engine& engine) {
  const auto& all = AllEnabled(engine);
  return all.empty() ? nullptr : all.front();
}

void SkidMarks::OnRegistration(bool joined) { GetEngine().Registry<SkidMarks>().JoinOrLeave(*this, joined); }

int SkidMarks::Room() const {
  const float share = RenderQuality::Of(GetEngine()).Active().effects;
  return std::max(0, static_cast<int>(std::lround(static_cast<float>(std::max(capacity, 0)) * share)));
}

void SkidMarks::Add(Vector3 from, Vector3 to, float width, float strength) {
  const auto room = static_cast<std::size_t>(Room());
  // With no room nothing is laid, but marks already in the ring stay.
  if (room == 0) return;
  // A ring that has wrapped must be put in order before it grows, or push_back would place the
  // newest mark after an older slot that is not the latest.
  if (ring_.size() > room || (ring_.size() < room && oldest_ != 0)) {
    // The quality changed: the marks in order again, the newest that fit.
    std::vector<Mark> kept = InOrder();
    if (kept.size() > room) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(room));
    ring_ = std::move(kept);
    oldest_ = 0;
  }
  if (ring_.capacity() < room) ring_.reserve(room);  // once, not a little every frame
  const Mark mark{from, to, width, std::clamp(strength, 0.0f, 1.0f), GetEngine().Time().Time()};
  if (ring_.size() < room) {
    ring_.push_back(mark);
    return;
  }
  ring_[oldest_] = mark;
  oldest_ = (oldest_ + 1) % ring_.size();
}

std::vector<SkidMarks::Mark> SkidMarks::InOrder() const {
  std::vector<Mark> out;
  out.reserve(ring_.size());
  // With four marks and oldest_ at 2, the slots are read 2, 3, 0, 1.
  for (std::size_t i = 0; i < ring_.size(); ++i) out.push_back(ring_[(oldest_ + i) % ring_.size()]);
  return out;
}

float SkidMarks::StrengthAt(const Mark& mark, double now) const {
  const double age = now - mark.bornAt;
  if (age >= lifeSeconds) return 0;
  const double left = lifeSeconds - age;
  const double fade = std::max<double>(fadeSeconds, 1e-3);
  // With the default 40 and 10 seconds, a mark aged 35 has 5 left and shows at half strength.
  return mark.strength * static_cast<float>(std::min(1.0, left / fade));
}

void SkidMarks::Clear() {
  ring_.clear();
  oldest_ = 0;
}

}  // namespace ragdash::platform
