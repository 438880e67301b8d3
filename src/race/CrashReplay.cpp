#include "race/CrashReplay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/time/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "race/CarSounds.h"
#include "race/Globals.h"
#include "race/Vehicle.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

constexpr double kSampleRate = 60;
constexpr double kTrackCheckSeconds = 0.5;
constexpr const char* kPanel = "RaceOverPanel";
constexpr const char* kBanner = "ReplayBanner";

CrashReplay::Pose PoseOf(const SceneObject& object) {
  return {object.GetTransform().Position(), object.GetTransform().Rotation()};
}

bool PanelShown() { return UIManager::instance && UIManager::instance->IsShown(kPanel); }

}  // namespace

void CrashReplay::OnDestroyed() {
  if (playing_) Finish();
}

std::size_t CrashReplay::Slot(std::size_t i) const { return (head_ + capacity_ - count_ + i) % capacity_; }

float CrashReplay::Duration() const {
  if (count_ < 2) return 0;
  return static_cast<float>(times_[Slot(count_ - 1)] - times_[Slot(0)]);
}

std::size_t CrashReplay::BufferBytes() const {
  return poses_.capacity() * sizeof(Pose) + times_.capacity() * sizeof(double) +
         tracked_.capacity() * sizeof(tracked_.front());
}

void CrashReplay::Track() {
  std::vector<platform::Ref<SceneObject>>& found = found_;
  found.clear();
  seen_.clear();
  std::size_t signature = 0;
  auto add = [&](SceneObject* object) {
    if (!object) return;
    // A sorted list to look in: fifty cars have some eight hundred parts.
    const auto at = std::lower_bound(seen_.begin(), seen_.end(), object, std::less<>());
    if (at != seen_.end() && *at == object) return;
    seen_.insert(at, object);
    found.emplace_back(object);
    signature = signature * 31 + std::hash<const void*>()(object);
  };
  for (Vehicle* vehicle : Vehicle::AllEnabled(GetEngine())) {
    SceneObject& car = vehicle->Object();
    add(&car);
    // The driver hangs under the car, so its parts come after the car's own pose.
    bodies_.clear();
    car.CollectBehavioursInChildren(bodies_, true);
    for (platform::RigidBody* body : bodies_) add(&body->Object());
    if (const CarSounds* sounds = car.GetBehaviour<CarSounds>())
      for (const auto& wheel : sounds->wheels) add(wheel.Get());
  }
  bodies_.clear();
  seen_.clear();
  if (signature == signature_ && found.size() == tracked_.size()) {
    found.clear();
    return;
  }
  signature_ = signature;
  tracked_.swap(found);
  found.clear();
  capacity_ = static_cast<std::size_t>(std::ceil(std::max(seconds, 0.5f) * kSampleRate)) + 1;
  poses_.assign(capacity_ * tracked_.size(), Pose{});
  times_.assign(capacity_, 0.0);
  head_ = count_ = 0;
  lastSampleAt_ = -1;
}

void CrashReplay::RecordSample() {
  const double now = Time().Time();
  if (now >= nextTrackCheck_) {
    nextTrackCheck_ = now + kTrackCheckSeconds;
    Track();
  }
  if (tracked_.empty() || capacity_ == 0) return;
  const std::size_t n = tracked_.size();
  const std::size_t previous = (head_ + capacity_ - 1) % capacity_;
  for (std::size_t i = 0; i < n; ++i) {
    const SceneObject* object = tracked_[i].Get();
    // A part gone since it was tracked keeps its last pose.
    poses_[head_ * n + i] = object ? PoseOf(*object) : poses_[previous * n + i];
  }
  times_[head_] = now;
  head_ = (head_ + 1) % capacity_;
  count_ = std::min(count_ + 1, capacity_);
  lastSampleAt_ = now;
  // By time, not by count: at thirty frames a second the ring is half full and holds as long.
  while (count_ > 2 && times_[Slot(1)] <= now - seconds + 1e-9) --count_;
}

void CrashReplay::OnLateFrame() {
  if (!playing_) {
    // The race is lost once the panel is up: what the buffer holds then is the crash.
    const double now = Time().Time();
    const bool due = lastSampleAt_ < 0 || now - lastSampleAt_ >= 1 / kSampleRate - 1e-6;
    if (due && Time().DeltaTime() > 0 && !PanelShown()) RecordSample();
    return;
  }
  // Escape (or the pause button) while watching means "enough": back to the panel, unpaused.
  if (UIManager::instance && UIManager::instance->IsShown("PausePanel")) {
    UIManager::instance->HideUiElement("PausePanel");
    Finish();
    return;
  }
  if (!holding_) {
    at_ += Time().UnscaledDeltaTime() * playbackSpeed;
    if (at_ >= Duration()) {
      Finish();
      return;
    }
  }
  Apply(at_);
  PlaceCamera(at_);
}

void CrashReplay::WatchAgain() {
  if (playing_ || count_ < 2) return;
  Start();
  Apply(0);
  PlaceCamera(0);
}

void CrashReplay::Hold(float replaySeconds) {
  if (count_ < 2) return;
  if (!playing_) Start();
  holding_ = true;
  at_ = std::clamp(static_cast<double>(replaySeconds), 0.0, static_cast<double>(Duration()));
  Apply(at_);
  PlaceCamera(at_);
}

void CrashReplay::StopPlayback() {
  if (playing_) Finish();
}

void CrashReplay::Start() {
  playing_ = true;
  holding_ = false;
  at_ = 0;
  live_.clear();
  for (const auto& ref : tracked_) live_.push_back(ref ? PoseOf(*ref) : Pose{});
  platform::FrameTime& time = GetEngine().Time();
  timeScaleBefore_ = time.TimeScale();
  time.SetTimeScale(0);  // the race holds still while it is watched
  if (UIManager::instance) {
    UIManager::instance->HideUiElement(kPanel);
    UIManager::instance->ShowUiElement(kBanner);
  }
  mainCamera_ = platform::Camera::Main(GetEngine());
  if (mainCamera_) mainCamera_->SetEnabled(false);
  if (replayCamera) replayCamera->SetActive(true);
}

void CrashReplay::Finish() {
  playing_ = false;
  holding_ = false;
  for (std::size_t i = 0; i < tracked_.size() && i < live_.size(); ++i) {
    if (SceneObject* object = tracked_[i].Get()) {
      object->GetTransform().SetPosition(live_[i].position);
      object->GetTransform().SetRotation(live_[i].rotation);
    }
  }
  if (platform::PhysicsWorld* world = platform::PhysicsWorld::Of(GetEngine())) world->Synchronise();
  if (replayCamera) replayCamera->SetActive(false);
  if (mainCamera_) mainCamera_->SetEnabled(true);
  platform::FrameTime& time = GetEngine().Time();
  if (time.TimeScale() == 0) time.SetTimeScale(timeScaleBefore_);
  if (UIManager::instance) {
    UIManager::instance->HideUiElement(kBanner);
    UIManager::instance->ShowUiElement(kPanel);
  }
}

void CrashReplay::Apply(double replayTime) {
  if (count_ < 2) return;
  const double t = times_[Slot(0)] + replayTime;
  // The last sample at or before t.
  std::size_t lo = 0, hi = count_ - 1;
  while (lo < hi) {
    std::size_t mid = (lo + hi + 1) / 2;
    if (times_[Slot(mid)] <= t) lo = mid;
    else hi = mid - 1;
  }
  const std::size_t a = Slot(lo), b = Slot(std::min(lo + 1, count_ - 1));
  const double span = times_[b] - times_[a];
  const float u = span > 0 ? static_cast<float>(std::clamp((t - times_[a]) / span, 0.0, 1.0)) : 0.0f;
  const std::size_t n = tracked_.size();
  for (std::size_t i = 0; i < n; ++i) {
    SceneObject* object = tracked_[i].Get();
    if (!object) continue;
    const Pose& p = poses_[a * n + i];
    const Pose& q = poses_[b * n + i];
    // On a sample the pose is the one recorded, not a blend that rounds differently.
    object->GetTransform().SetPosition(u <= 0 ? p.position : Vector3::Lerp(p.position, q.position, u));
    object->GetTransform().SetRotation(u <= 0 ? p.rotation : platform::Quaternion::Slerp(p.rotation, q.rotation, u));
  }
  // The bodies go where their objects are, so that wheels and anything placed from them agree.
  if (platform::PhysicsWorld* world = platform::PhysicsWorld::Of(GetEngine())) world->Synchronise();
}

void CrashReplay::PlaceCamera(double replayTime) {
  SceneObject* camera = replayCamera.Get();
  if (!camera) return;
  Vector3 target;
  const Vehicle* player = Globals::instance && Globals::instance->playerTransform
                              ? Globals::instance->playerTransform->GetBehaviour<Vehicle>()
                              : nullptr;
  if (player && player->ragdoll && player->ragdoll->hips) target = player->ragdoll->hips->GetTransform().Position();
  else if (!tracked_.empty() && tracked_.front()) target = tracked_.front()->GetTransform().Position();
  const float angle = static_cast<float>(replayTime) * orbitDegreesPerSecond * 3.14159265f / 180.0f;
  Vector3 at = target + Vector3{std::sin(angle) * orbitRadius, orbitHeight, std::cos(angle) * orbitRadius};
  camera->GetTransform().SetPosition(at);
  camera->GetTransform().SetRotation(platform::Quaternion::LookRotation(target - at));
}

}  // namespace ragdash
