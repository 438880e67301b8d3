/*
 * Records the poses of the cars, their drivers and wheels while the race runs, and replays them by
 * moving the same objects with game time stopped. Samples go into two rings: full poses of the
 * recent seconds, and packed ones at a lower rate that reach further back. OnLateFrame either
 * records or plays; Start saves the live poses and time scale, and Finish puts them back. Replay
 * times count from WindowStart, and samples are laid out by index into tracked_, so a changed list
 * empties both rings.
 */
#include "race/CrashReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/core/scene/RectTransform.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/Task.h"
#include "platform/input/InputDevice.h"
#include "platform/input/KeyCode.h"
#include "platform/media/ClipFrame.h"
#include "platform/media/ClipSaver.h"
#include "platform/physics/Joint.h"
#include "platform/render/FrameCapture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "race/CarSounds.h"
#include "race/Globals.h"
#include "race/IRace.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Sets both the least gap between samples and the size of the recent ring.
constexpr double kSampleRate = 60;
// Looking for new or vanished objects walks every car, so it is done twice a second rather than
// with each sample.
constexpr double kTrackCheckSeconds = 0.5;
constexpr const char* kPanel = "RaceOverPanel";
constexpr const char* kBanner = "ReplayBanner";
constexpr int kDriverLayer = 10;
constexpr float kPi = 3.14159265f;
// Indexed by the View value, so the order must match that enum.
constexpr const char* kViewNames[] = {"Circling", "Chase", "Trackside", "Free orbit"};

// Leaves an unchanged text alone, since ShowControls calls this every frame of a replay.
void SetLabel(const platform::Ref<SceneObject>& object, const std::string& text) {
  if (!object) return;
  if (auto* label = object->GetBehaviour<platform::TextLabel>(); label && label->Text() != text) label->SetText(text);
}

// Other speeds are cut to four characters: 0.75 prints as 0.750000 and becomes 0.75x.
std::string SpeedText(float speed) {
  if (speed == 0.25f) return "0.25x";
  if (speed == 0.5f) return "0.5x";
  if (speed == 1.0f) return "1x";
  return std::to_string(speed).substr(0, 4) + "x";
}

CrashReplay::Pose PoseOf(const SceneObject& object) {
  return {object.GetTransform().Position(), object.GetTransform().Rotation()};
}

// The samples either side of t, of `count` kept oldest first (the i-th in slot(i)), and how far
// t lies from the first to the second.
struct Bracket {
  // Places in the ring, not ranks by age; both are the same when t is at or past the newest
  // sample.
  std::size_t a, b;
  float u;
};

// Finds the last sample not later than t by halving. For times 10, 20, 30 and t = 25 it settles on
// 20, with 30 as the second and u = 0.5. A t outside the samples gives u = 0 at the nearest end.
// `count` must be at least 1, or count - 1 wraps round.
template <typename SlotOf>
Bracket Around(std::size_t count, double t, const std::vector<double>& times, SlotOf slot) {
  std::size_t lo = 0, hi = count - 1;
  while (lo < hi) {
    // Rounded up, because with hi = lo + 1 a mid equal to lo would never move on.
    std::size_t mid = (lo + hi + 1) / 2;
    if (times[slot(mid)] <= t) lo = mid;
    else hi = mid - 1;
  }
  const std::size_t a = slot(lo), b = slot(std::min(lo + 1, count - 1));
  const double span = times[b] - times[a];
  return {a, b, span > 0 ? static_cast<float>(std::clamp((t - times[a]) / span, 0.0, 1.0)) : 0.0f};
}

bool PanelShown() { return UIManager::instance && UIManager::instance->IsShown(kPanel); }

using platform::Quaternion;

// Means two things in Track: passed to add, that an object is its own anchor; returned from it,
// that nothing was added.
constexpr std::uint32_t kSelf = std::numeric_limits<std::uint32_t>::max();
// A part's offset from its anchor, in steps of half a millimetre: 16 m either way.
constexpr float kOffsetStep = 1.0f / 2048;
constexpr float kSmallest = 0.70710678f;  // the most any but the largest component can be

// Copied as bytes because the packed entries are 18 or 12 bytes long, so floats in them need not
// lie on a float's alignment.
void WriteFloats(std::uint8_t* at, const float* values, int count) { std::memcpy(at, values, sizeof(float) * count); }

Vector3 ReadVector(const std::uint8_t* at) {
  float v[3];
  std::memcpy(v, at, sizeof v);
  return {v[0], v[1], v[2]};
}

// A rotation in six bytes: which component is largest (two bits), then the other three to 15
// bits each, the largest made positive (q and -q are the same turn) and found again from them.
void PackRotation(const Quaternion& q, std::uint8_t* out) {
  const float c[4] = {q.x, q.y, q.z, q.w};
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  const float sign = c[largest] < 0 ? -1.0f : 1.0f;
  // The index takes bits 0 and 1, the other components 15 bits each from bit 2, in x, y, z, w
  // order without the largest: 47 bits of the 48.
  std::uint64_t bits = static_cast<std::uint64_t>(largest);
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const float v = std::clamp(c[i] * sign / kSmallest, -1.0f, 1.0f);
    // Maps -1, 0 and 1 to 1, 16384 and 32767, so zero is kept exactly and the value fits 15 bits.
    bits |= static_cast<std::uint64_t>(std::lround(v * 16383.0f) + 16384) << shift;
    shift += 15;
  }
  // Written lowest byte first, and read back the same way by UnpackRotation.
  for (int b = 0; b < 6; ++b) out[b] = static_cast<std::uint8_t>(bits >> (8 * b));
}

Quaternion UnpackRotation(const std::uint8_t* in) {
  std::uint64_t bits = 0;
  for (int b = 0; b < 6; ++b) bits |= static_cast<std::uint64_t>(in[b]) << (8 * b);
  const int largest = static_cast<int>(bits & 3);
  float c[4] = {0, 0, 0, 0};
  float sum = 0;
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    // Undoes the mapping in PackRotation: 16384 becomes 0, and 32767 becomes kSmallest.
    c[i] = static_cast<float>(static_cast<int>((bits >> shift) & 0x7fff) - 16384) / 16383.0f * kSmallest;
    sum += c[i] * c[i];
    shift += 15;
  }
  // The four squares add up to one, which gives the component left out; the max keeps rounding
  // from asking for the root of a negative number.
  c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
  // This differs from one only when the three stored components alone exceed unit length; dividing
  // by it still yields a proper rotation then.
  const float length = std::sqrt(sum + c[largest] * c[largest]);
  return {c[0] / length, c[1] / length, c[2] / length, c[3] / length};
}

// A turn about the object's own x axis, which serves as the wheels' axle here.
Quaternion AboutX(float radians) { return {std::sin(radians / 2), 0, 0, std::cos(radians / 2)}; }

// An object counts as being under itself.
bool IsUnder(const SceneObject* object, const SceneObject* root) {
  for (; object; object = object->Parent())
    if (object == root) return true;
  return false;
}

}  // namespace

// Ending the replay here hands back the time scale, the main camera and the live poses, which
// would otherwise stay as the replay set them.
void CrashReplay::OnDestroyed() {
  if (playing_) Finish();
}

// Turns age, 0 being the oldest, into a place in the ring. head_ is the next place to write, so
// the oldest lies count_ behind it; with capacity 5, head_ 1 and three samples the places are 3,
// 4, 0. Adding capacity_ first keeps the unsigned sum from going below zero.
std::size_t CrashReplay::Slot(std::size_t i) const { return (head_ + capacity_ - count_ + i) % capacity_; }

// Works as Slot does, but lapCapacity_ may be 0, so callers make sure that lapCount_ is not 0
// first.
std::size_t CrashReplay::LapSlot(std::size_t i) const { return (lapHead_ + lapCapacity_ - lapCount_ + i) % lapCapacity_; }

double CrashReplay::Newest() const { return count_ > 0 ? times_[Slot(count_ - 1)] : 0; }

// Takes the earliest of three starts: the recent ring's, the current lap's, and one last lap's
// length before the newest sample. Then it holds that to what is still stored. With the newest at
// 100, recent samples from 90, a lap begun at 70 and a last lap of 40 s, the wish is 60; if the
// lap ring begins at 65, the answer is 65.
double CrashReplay::WindowStart() const {
  if (count_ < 2) return 0;
  const double newest = Newest();
  double start = times_[Slot(0)];  // at least what the recent ring holds
  if (lapStart_ >= 0) start = std::min(start, lapStart_);
  if (lastLap_ > 0) start = std::min(start, newest - lastLap_);
  const double oldest = lapCount_ > 0 ? std::min(times_[Slot(0)], lapTimes_[LapSlot(0)]) : times_[Slot(0)];
  return std::max(start, oldest);
}

// Starts leadIn seconds before the driver was thrown, if that moment is still in the window, else
// with the last `seconds` of it. The result is replay time, counted from WindowStart.
double CrashReplay::PlaybackStart() const {
  const double duration = Duration();
  const double oldest = WindowStart();
  const double from = thrownAt_ >= oldest ? thrownAt_ - oldest - leadIn : duration - seconds;
  return std::clamp(from, 0.0, duration);
}

// Zero with fewer than two samples, which the playing methods take as nothing to show.
float CrashReplay::Duration() const {
  if (count_ < 2) return 0;
  return static_cast<float>(Newest() - WindowStart());
}

float CrashReplay::RecentSeconds() const {
  if (count_ < 2) return 0;
  return static_cast<float>(Newest() - times_[Slot(0)]);
}

float CrashReplay::LapSeconds() const {
  if (lapCount_ < 2) return 0;
  return static_cast<float>(lapTimes_[LapSlot(lapCount_ - 1)] - lapTimes_[LapSlot(0)]);
}

// Counts what is allocated, not what is filled, so it shows the memory held even before a lap is
// recorded.
std::size_t CrashReplay::LapBufferBytes() const { return lap_.capacity() + lapTimes_.capacity() * sizeof(double); }

std::size_t CrashReplay::BufferBytes() const {
  return poses_.capacity() * sizeof(Pose) + times_.capacity() * sizeof(double) +
         tracked_.capacity() * sizeof(tracked_.front()) + LapBufferBytes() +
         (anchor_.capacity() + offset_.capacity()) * sizeof(std::uint32_t) + wheel_.capacity() * sizeof(std::int32_t) +
         spin_.capacity() * sizeof(float) + wheelWas_.capacity() * sizeof(Quaternion);
}

// Lists every object to record, with its anchor and whether it is a wheel, and compares that with
// the current list. If neither the objects nor the size settings changed, the rings stay as they
// are. Otherwise the new list is swapped in and both rings are laid out again and emptied, since
// old samples would be read with the wrong indices.
void CrashReplay::Track() {
  std::vector<platform::Ref<SceneObject>>& found = found_;
  found.clear();
  foundAnchor_.clear();
  foundWheel_.clear();
  seen_.clear();
  std::size_t signature = 0;
  // The object's index, or none when it is in already.
  auto add = [&](SceneObject* object, std::uint32_t anchor, bool wheel) {
    if (!object) return kSelf;
    // A sorted list to look in: fifty cars have some eight hundred parts.
    const auto at = std::lower_bound(seen_.begin(), seen_.end(), object, std::less<>());
    if (at != seen_.end() && *at == object) return kSelf;
    seen_.insert(at, object);
    const auto index = static_cast<std::uint32_t>(found.size());
    found.emplace_back(object);
    // An anchor refers to its own index, which is how the lap ring tells whole positions from
    // offsets.
    foundAnchor_.push_back(anchor == kSelf ? index : anchor);
    foundWheel_.push_back(wheel);
    // Depends on order as well as on the objects, because the same objects in another order also
    // need a new layout.
    signature = signature * 31 + std::hash<const void*>()(object);
    return index;
  };
  for (Vehicle* vehicle : Vehicle::AllEnabled(GetEngine())) {
    SceneObject& car = vehicle->Object();
    const std::uint32_t carAt = add(&car, kSelf, false);
    if (carAt == kSelf) continue;
    // The driver hangs under the car, so its parts come after the car's own pose; they are kept
    // from the hips, which may fly far from the car.
    const SceneObject* driver = vehicle->ragdoll ? &vehicle->ragdoll->Object() : nullptr;
    std::uint32_t hipsAt = vehicle->ragdoll ? add(vehicle->ragdoll->hips.Get(), kSelf, false) : kSelf;
    // Without hips, the driver's parts are measured from the car instead.
    if (hipsAt == kSelf) hipsAt = carAt;
    bodies_.clear();
    // This also finds bodies on the car itself and the hips; add refuses those, as they are listed
    // already, so they stay anchors.
    car.CollectBehavioursInChildren(bodies_, true);
    for (platform::RigidBody* body : bodies_)
      add(&body->Object(), driver && IsUnder(&body->Object(), driver) ? hipsAt : carAt, false);
    if (const CarSounds* sounds = car.GetBehaviour<CarSounds>())
      for (const auto& wheel : sounds->wheels) add(wheel.Get(), carAt, true);
  }
  // These hold plain pointers, which must not outlive this call.
  bodies_.clear();
  seen_.clear();
  const bool resized = sizedFor_[0] != seconds || sizedFor_[1] != lapSamplesPerSecond || sizedFor_[2] != lapBudgetMiB;
  if (signature == signature_ && found.size() == tracked_.size() && !resized) {
    found.clear();
    foundAnchor_.clear();
    foundWheel_.clear();
    return;
  }
  signature_ = signature;
  sizedFor_[0] = seconds, sizedFor_[1] = lapSamplesPerSecond, sizedFor_[2] = lapBudgetMiB;
  tracked_.swap(found);
  anchor_.swap(foundAnchor_);
  found.clear();
  const std::size_t n = tracked_.size();
  // One more than the gaps between samples: 10 seconds at 60 a second need 601 places. A setting
  // below half a second is treated as half a second.
  capacity_ = static_cast<std::size_t>(std::ceil(std::max(seconds, 0.5f) * kSampleRate)) + 1;
  // A ring place holds n poses in a row, so object i of place s is at s * n + i.
  poses_.assign(capacity_ * n, Pose{});
  times_.assign(capacity_, 0.0);
  head_ = count_ = 0;
  // -1 makes the next sample due at once and tells RecordSample that there is no earlier wheel
  // rotation to measure from.
  lastSampleAt_ = -1;
  thrownAt_ = -1;
  // The compact ring's layout: each object's position (whole for an anchor, else an offset
  // from it) and rotation, then the wheels' turns.
  offset_.assign(n, 0);
  wheel_.assign(n, -1);
  std::size_t at = 0, wheels = 0;
  for (std::size_t i = 0; i < n; ++i) {
    offset_[i] = static_cast<std::uint32_t>(at);
    // An anchor takes 12 + 6 = 18 bytes, any other object 6 + 6 = 12.
    at += (anchor_[i] == i ? 3 * sizeof(float) : 3 * sizeof(std::int16_t)) + 6;
    if (foundWheel_[i]) wheel_[i] = static_cast<std::int32_t>(wheels++);
  }
  spinsAt_ = at;
  // For example, a car, its hips, ten other parts and four wheels need 2 * 18 + 14 * 12 + 4 * 4 =
  // 220 bytes a sample.
  lapStride_ = at + wheels * sizeof(float);
  spin_.assign(wheels, 0.0f);
  wheelWas_.assign(wheels, Quaternion{});
  // A budget that is not finite counts as none, since converting an infinite number of samples to
  // an integer has no defined result.
  const double budget = std::isfinite(lapBudgetMiB) ? std::max(lapBudgetMiB, 0.0f) * 1024.0 * 1024.0 : 0.0;
  // Each sample also costs its time: at 220 bytes plus 8, one MiB holds 4599 samples.
  lapCapacity_ = lapSamplesPerSecond > 0 && n > 0 ? static_cast<std::size_t>(budget / (lapStride_ + sizeof(double))) : 0;
  // A single sample has nothing to blend with, so the lap ring is then left out altogether.
  if (lapCapacity_ < 2) lapCapacity_ = 0;
  // Made afresh, so that a smaller budget gives the memory back.
  std::vector<std::uint8_t>(lapCapacity_ * lapStride_).swap(lap_);
  std::vector<double>(lapCapacity_).swap(lapTimes_);
  lapHead_ = lapCount_ = 0;
  lastLapSampleAt_ = -1;
  foundAnchor_.clear();
  foundWheel_.clear();
}

// Follows the race's lap counter to learn when the current lap began and how long the last one
// took, both in game time as the samples are. WindowStart uses the two to reach back a whole lap.
void CrashReplay::WatchLaps(double now) {
  const RaceManager* manager = RaceManager::instance.Get();
  const IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  if (!manager || !race || !manager->CountTime()) return;
  // The race's lap times are race time, which runs from "GO!": game time is this frame's less
  // the race time since the lap began.
  const int lap = race->CurrentLap();
  if (lap == lapsSeen_) return;
  // With game time 130, race time 100 and a lap begun at race time 95, the lap began at 125.
  const double began = now - (manager->RaceTime() - race->LapStartTime());
  // A length is taken only when the counter rises from a lap already seen; a counter that falls
  // back just sets a new start.
  if (lapsSeen_ > 0 && lap > lapsSeen_) lastLap_ = began - lapStart_;
  lapStart_ = began;
  lapsSeen_ = lap;
}

// Packs the sample just written at head_ of the recent ring, so it has to run before RecordSample
// moves head_ on.
void CrashReplay::RecordLapSample(double now) {
  const std::size_t n = tracked_.size();
  const Pose* poses = &poses_[head_ * n];
  std::uint8_t* out = &lap_[lapHead_ * lapStride_];
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* at = out + offset_[i];
    const Vector3 p = poses[i].position;
    if (anchor_[i] == i) {
      const float whole[3] = {p.x, p.y, p.z};
      WriteFloats(at, whole, 3);
      at += 3 * sizeof(float);
    } else {
      const Vector3 base = poses[anchor_[i]].position;
      const float d[3] = {p.x - base.x, p.y - base.y, p.z - base.z};
      for (float v : d) {
        // Half a metre becomes 1024 steps. A part more than 16 m from its anchor stays at that
        // limit instead of wrapping round to the opposite side.
        const auto step = static_cast<std::int16_t>(std::clamp(std::lround(v / kOffsetStep), -32767L, 32767L));
        std::memcpy(at, &step, sizeof step);
        at += sizeof step;
      }
    }
    PackRotation(poses[i].rotation, at);
  }
  // The running totals are stored, not the turn since the last lap sample, so any two samples can
  // simply be subtracted.
  if (!spin_.empty()) WriteFloats(out + spinsAt_, spin_.data(), static_cast<int>(spin_.size()));
  lapTimes_[lapHead_] = now;
  lapHead_ = (lapHead_ + 1) % lapCapacity_;
  // Once the ring is full the count stays, and each new sample replaces the oldest.
  lapCount_ = std::min(lapCount_ + 1, lapCapacity_);
  lastLapSampleAt_ = now;
}

// Writes one sample to the recent ring and, when one is due, to the lap ring. The order matters:
// Track first, because it may resize everything, and head_ last, because the lap sample is read
// from that place.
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
    // A wheel's turn since the last frame, about its axle, the short way: a frame at sixty a
    // second turns a wheel less than half a turn below 200 km/h.
    if (const std::int32_t w = wheel_[i]; w >= 0) {
      const Quaternion turned = poses_[head_ * n + i].rotation;
      if (lastSampleAt_ >= 0) {
        // The turn from the last rotation to this one, in the wheel's own axes, so that x is the
        // axle.
        const Quaternion d = wheelWas_[w].Inverse() * turned;
        float angle = 2 * std::atan2(d.x, d.w);
        // Twice an atan2 can reach a full turn either way; a result of 350 degrees is really 10
        // degrees backwards.
        if (angle > kPi) angle -= 2 * kPi;
        if (angle < -kPi) angle += 2 * kPi;
        spin_[w] += angle;
      }
      wheelWas_[w] = turned;
    }
  }
  times_[head_] = now;
  WatchLaps(now);
  // The small allowance keeps a sample that is due from slipping a frame through rounding. A
  // lapCapacity_ above 0 also means that lapSamplesPerSecond is above 0, so the division holds.
  if (lapCapacity_ > 0 && (lastLapSampleAt_ < 0 || now - lastLapSampleAt_ >= 1 / lapSamplesPerSecond - 1e-6))
    RecordLapSample(now);
  if (thrownAt_ < 0 && Globals::instance && Globals::instance->playerTransform)
    if (const Vehicle* player = Globals::instance->playerTransform->GetBehaviour<Vehicle>();
        player && player->ragdoll && player->ragdoll->seatAttachment && player->ragdoll->seatAttachment->IsBroken())
      thrownAt_ = now;
  // The count may already be at capacity_, in which case the place just filled was the oldest
  // sample's.
  head_ = (head_ + 1) % capacity_;
  count_ = std::min(count_ + 1, capacity_);
  lastSampleAt_ = now;
  // By time, not by count: at thirty frames a second the ring is half full and holds as long.
  while (count_ > 2 && times_[Slot(1)] <= now - seconds + 1e-9) --count_;
}

void CrashReplay::OnLateFrame() {
  if (!playing_) {
    // The race is lost once the panel is up: what the buffer holds then is the crash. Where
    // nothing is drawn no replay will be seen, and nothing is recorded.
    const double now = Time().Time();
    const bool due = lastSampleAt_ < 0 || now - lastSampleAt_ >= 1 / kSampleRate - 1e-6;
    // A paused game has no delta time and adds nothing, so the ring does not fill with copies of
    // one moment.
    if (due && Time().DeltaTime() > 0 && !PanelShown() && GetEngine().Drawn()) RecordSample();
    return;
  }
  // Escape (or the pause button) while watching means "enough": back to the panel, unpaused.
  if (UIManager::instance && UIManager::instance->IsShown("PausePanel")) {
    UIManager::instance->HideUiElement("PausePanel");
    Finish();
    return;
  }
  ReadKeys();
  if (!playing_) return;
  // holding_ is set by Hold and while a clip is saved; both choose at_ themselves. The pose and
  // camera are still applied below.
  if (!holding_ && !paused_) {
    // Unscaled, because Start set the time scale to 0 and scaled time would never advance the
    // replay.
    at_ += Time().UnscaledDeltaTime() * playbackSpeed;
    if (at_ >= Duration()) {
      Finish();
      return;
    }
  }
  // Objects move before the camera, which aims at where the player's driver is now.
  Apply(at_);
  PlaceCamera(at_);
  ShowControls();
}

// Input is ignored during a clip, since a seek or a change of view would end up in its pictures.
void CrashReplay::ReadKeys() {
  if (savingClip_) return;
  const platform::InputDevice* input = GetEngine().Service<platform::InputDevice>();
  if (!input) return;
  using platform::KeyCode;
  if (input->GetKeyDown(KeyCode::Space) || input->GetKeyDown('k') || input->GetKeyDown(KeyCode::JoystickButton0))
    TogglePause();
  if (input->GetKeyDown('c') || input->GetKeyDown(KeyCode::JoystickButton0 + 2)) NextView();
  if (input->GetKeyDown(KeyCode::JoystickButton0 + 3)) NextSpeed();
  for (int i = 0; i < 3; ++i)
    if (input->GetKeyDown('1' + i)) SetSpeed(kSpeeds[i]);
  const float duration = Duration();
  if (duration <= 0) return;
  double step = 0;
  if (input->GetKeyDown(KeyCode::LeftArrow)) step -= 1;
  if (input->GetKeyDown(KeyCode::RightArrow)) step += 1;
  // The stick scrubs a paused replay, two seconds a second at full tilt.
  if (paused_) step += input->Stick().x * 2 * Time().UnscaledDeltaTime();
  // Seek takes a fraction: a step right at 4 s of 20 s gives 5 / 20 = 0.25. Going past either end
  // is clamped there.
  if (step != 0) Seek(static_cast<float>((at_ + step) / duration));
}

void CrashReplay::ShowControls() {
  const float duration = Duration();
  const float fraction = duration > 0 ? static_cast<float>(std::clamp(at_ / duration, 0.0, 1.0)) : 0.0f;
  // Set without notifying, so that following the playback is not reported as the user moving the
  // bar.
  if (timeBar)
    if (auto* slider = timeBar->GetBehaviour<platform::Slider>()) slider->SetValueWithoutNotify(fraction);
  if (timeFill)
    if (platform::RectTransform* rect = timeFill->GetRectTransform()) rect->SetAnchorMax({fraction, rect->AnchorMax().y});
  SetLabel(playLabel, paused_ ? "Play" : "Pause");
  SetLabel(speedLabel, SpeedText(playbackSpeed));
  SetLabel(viewLabel, kViewNames[static_cast<int>(view_)]);
}

void CrashReplay::TogglePause() {
  if (!playing_ || savingClip_) return;
  paused_ = !paused_;
  ShowControls();
}

// Picks the first listed speed above the current one, and from the fastest goes back to the first.
// The allowance stops rounding from choosing the current speed again.
void CrashReplay::NextSpeed() {
  std::size_t i = 0;
  while (i < std::size(kSpeeds) && kSpeeds[i] <= playbackSpeed + 1e-4f) ++i;
  SetSpeed(kSpeeds[i % std::size(kSpeeds)]);
}

// A speed of zero or less would keep the replay from ever reaching its end.
void CrashReplay::SetSpeed(float speed) {
  if (!std::isfinite(speed) || speed <= 0) return;
  playbackSpeed = speed;
  if (playing_) ShowControls();
}

// The result is applied at once, so scrubbing shows in a paused replay too. A NaN is turned away
// first, because clamp would let it through.
void CrashReplay::Seek(float fraction) {
  if (!playing_ || !std::isfinite(fraction)) return;
  at_ = std::clamp(static_cast<double>(fraction), 0.0, 1.0) * Duration();
  Apply(at_);
  PlaceCamera(at_);
  ShowControls();
}

// The 4 is the number of views and has to grow with the enum and kViewNames.
void CrashReplay::NextView() { SetView(static_cast<View>((static_cast<int>(view_) + 1) % 4)); }

void CrashReplay::SetView(View view) {
  view_ = view;
  // Makes the trackside view choose a fresh spot instead of returning to its old one.
  tracksidePlaced_ = false;
  if (playing_) {
    PlaceCamera(at_);
    ShowControls();
  }
}

// Switches to the free orbit and turns it by a drag, 0.3 degrees per unit, so 100 units across
// make 30 degrees.
void CrashReplay::OrbitBy(float dx, float dy) {
  if (view_ != View::FreeOrbit) {
    // From where the camera is now, so that the drag does not jump.
    if (SceneObject* camera = replayCamera.Get(); camera && playing_) {
      const Vector3 back = camera->GetTransform().Forward() * -1.0f;
      // The direction from the driver to the camera as angles, measured as PlaceCamera uses them:
      // a camera along +x gives a yaw of 90.
      orbitYaw_ = std::atan2(back.x, back.z) * 180 / kPi;
      orbitPitch_ = std::asin(std::clamp(back.y, -1.0f, 1.0f)) * 180 / kPi;
    }
    view_ = View::FreeOrbit;
  }
  orbitYaw_ += dx * 0.3f;
  // The limits keep the camera off the ground and away from straight overhead, where yaw would
  // lose its meaning.
  orbitPitch_ = std::clamp(orbitPitch_ - dy * 0.3f, 5.0f, 80.0f);
  if (playing_) {
    PlaceCamera(at_);
    ShowControls();
  }
}

// Finds a camera place with a free line to the target: the wanted one if possible, else a higher
// one at the same distance, else a nearer one on the wanted line.
Vector3 CrashReplay::ClearView(Vector3 target, Vector3 wanted) const {
  platform::PhysicsWorld* world = platform::PhysicsWorld::Of(const_cast<CrashReplay*>(this)->GetEngine());
  if (!world) return wanted;
  // The target is usually inside the driver, whose own parts would otherwise block every ray.
  const std::uint32_t mask = ~(1u << kDriverLayer);
  const platform::RigidBody* car = nullptr;
  if (Globals::instance && Globals::instance->playerTransform)
    car = Globals::instance->playerTransform->GetBehaviour<platform::RigidBody>();
  // Casts from the target towards the eye, and sets `free` to the clear distance, or to the full
  // length when nothing is hit.
  auto blocked = [&](Vector3 eye, float& free) {
    const Vector3 to = eye - target;
    const float length = to.Length();
    free = length;
    if (length < 1e-3f) return false;
    auto hit = world->Raycast(target, to / length, length, mask, car);
    if (!hit) return false;
    free = hit->distance;
    return true;
  };
  float free = 0;
  if (!blocked(wanted, free)) return wanted;
  // Kept for the last resort, as later rays overwrite `free`. An obstacle 3 m away puts the camera
  // at 2.6 m, and it never comes closer than 0.5 m.
  const float nearest = free;
  // Higher up over the driver, the same distance off, in steps of about ten degrees.
  const Vector3 offset = wanted - target;
  const float distance = offset.Length();
  Vector3 flat{offset.x, 0, offset.z};
  const float across = flat.Length();
  // A camera straight above has no direction across the ground, so +z stands in.
  flat = across > 1e-3f ? flat / across : Vector3{0, 0, 1};
  float elevation = std::atan2(offset.y, across);
  // Stops at 1.45 radians, about 83 degrees, short of looking straight down. From 0.4 it tries
  // 0.58, 0.76, 0.94, 1.12, 1.30 and 1.45.
  for (int i = 0; i < 7 && elevation < 1.45f; ++i) {
    elevation = std::min(elevation + 0.18f, 1.45f);
    const Vector3 eye = target + flat * (std::cos(elevation) * distance) + Vector3{0, std::sin(elevation) * distance, 0};
    if (!blocked(eye, free)) return eye;
  }
  // Nothing clear above: in front of whatever is in the way.
  return target + offset / std::max(distance, 1e-3f) * std::max(nearest - 0.4f, 0.5f);
}

void CrashReplay::WatchAgain() {
  if (playing_ || count_ < 2) return;
  Start();
  // Set after Start, which puts at_ back to 0.
  at_ = PlaybackStart();
  Apply(at_);
  PlaceCamera(at_);
  ShowControls();
}

// Shows one moment and stays on it, starting the replay if need be; time does not run on until
// holding_ is cleared.
void CrashReplay::Hold(float replaySeconds) {
  if (count_ < 2) return;
  if (!playing_) Start();
  holding_ = true;
  at_ = std::clamp(static_cast<double>(replaySeconds), 0.0, static_cast<double>(Duration()));
  Apply(at_);
  PlaceCamera(at_);
}

// Does nothing while a clip is being saved, as ending the replay would leave the clip incomplete.
void CrashReplay::StopPlayback() {
  if (playing_ && !savingClip_) Finish();
}

// The replay times to draw, one per clip frame, from clipBefore ahead of the throw to clipAfter
// past it. If the throw is not in the window, the last seconds of the same total length are used.
std::vector<float> CrashReplay::ClipTimes() const {
  std::vector<float> times;
  const float duration = Duration();
  if (duration <= 0 || clipFramesPerSecond <= 0 || clipSpeed <= 0) return times;
  const double oldest = WindowStart();
  double from = duration - clipBefore - clipAfter, to = duration;
  if (thrownAt_ >= oldest) {
    from = thrownAt_ - oldest - clipBefore;
    to = thrownAt_ - oldest + clipAfter;
  }
  from = std::clamp(from, 0.0, static_cast<double>(duration));
  to = std::clamp(to, from, static_cast<double>(duration));
  // At a clip speed of 0.5 and 25 frames a second each frame moves 0.02 s, so 2 s of replay make
  // 101 frames, both ends included.
  const double step = clipSpeed / clipFramesPerSecond;
  for (double t = from; t <= to + 1e-9; t += step) times.push_back(static_cast<float>(t));
  return times;
}

void CrashReplay::SaveClip() {
  if (savingClip_ || count_ < 2) return;
  StartTask(SaveClipTask());
}

// Runs over many frames: it steps the replay through ClipTimes, collects a picture of each moment,
// saves them, and puts the replay back where it was. The replay can end at any wait, so playing_
// is checked again after them.
platform::Task CrashReplay::SaveClipTask() {
  platform::FrameCapture* capture = GetEngine().Service<platform::FrameCapture>();
  const platform::ClipSaver* saver = GetEngine().Service<platform::ClipSaver>();
  lastClip_.clear();
  lastClipError_.clear();
  if (!capture || !saver || !saver->CanSave()) {
    lastClipError_ = !capture ? "nothing is drawn to take a clip of" : "this version cannot save clips";
    SetLabel(clipLabel, "Clips cannot be saved here");
    co_return;
  }
  const std::vector<float> times = ClipTimes();
  if (times.empty()) co_return;
  // Set only after the early exits, which would otherwise leave keys and StopPlayback blocked.
  savingClip_ = true;
  if (!playing_) Start();
  // Read after Start, which resets both; a replay begun just for the clip therefore goes on from
  // its beginning.
  const bool wasPaused = paused_;
  const double wasAt = at_;
  SetLabel(clipLabel, "Saving clip...");
  holding_ = true;
  // The picture without the controls over it.
  if (UIManager::instance) UIManager::instance->HideUiElement(kBanner);
  // Real seconds, because game time stands still during a replay.
  co_await platform::WaitRealSeconds(0.6f);
  std::vector<platform::ClipFrame> frames;
  frames.reserve(times.size());
  std::vector<std::uint8_t> rgba;
  for (float t : times) {
    if (!playing_) break;
    at_ = t;
    Apply(at_);
    PlaceCamera(at_);
    capture->RequestFrame();
    int width = 0, height = 0;
    // Waits up to five frames for the picture. If none comes, width stays 0, no frame is added,
    // and the count check below keeps the clip from being saved with a gap.
    for (int tries = 0; tries < 5 && !capture->TakeFrame(width, height, rgba); ++tries) co_await platform::NextFrame();
    if (width > 0) frames.push_back(platform::ClipFrame::Scaled(width, height, rgba.data(), clipWidth));
  }
  holding_ = false;
  std::string error, told;
  std::optional<std::filesystem::path> saved;
  // The delay passed along is in hundredths of a second: 25 frames a second give 4.
  if (frames.size() == times.size())
    saved = saver->Save(frames, std::max(1, 100 / std::max(1, clipFramesPerSecond)), &error, &told);
  else error = "the replay ended before the clip was drawn";
  savingClip_ = false;
  if (saved) {
    lastClip_ = saved->string();
    platform::Log::InfoFormat("Clip saved: {0} ({1} frames)", lastClip_, frames.size());
    SetLabel(clipLabel, told.empty() ? "Saved to " + lastClip_ : told);
  } else {
    lastClipError_ = error;
    platform::Log::ErrorFormat("Clip not saved: {0}", error);
    SetLabel(clipLabel, "Clip not saved: " + error);
  }
  // Finish has already restored the race view by then, so the banner must not come back.
  if (!playing_) co_return;
  paused_ = wasPaused;
  at_ = wasAt;
  if (UIManager::instance) UIManager::instance->ShowUiElement(kBanner);
  Apply(at_);
  PlaceCamera(at_);
  ShowControls();
}

// Switches from race to replay. It must run before the first Apply, because the live poses are
// read from the objects that Apply moves.
void CrashReplay::Start() {
  playing_ = true;
  holding_ = false;
  paused_ = false;
  tracksidePlaced_ = false;
  at_ = 0;
  live_.clear();
  // A vanished object still gets a blank entry, so that live_ and tracked_ keep the same indices;
  // Finish skips it.
  for (const auto& ref : tracked_) live_.push_back(ref ? PoseOf(*ref) : Pose{});
  platform::FrameTime& time = GetEngine().Time();
  timeScaleBefore_ = time.TimeScale();
  time.SetTimeScale(0);  // the race holds still while it is watched
  if (UIManager::instance) {
    UIManager::instance->HideUiElement(kPanel);
    UIManager::instance->ShowUiElement(kBanner);
  }
  // Looked up while still enabled and kept, so that Finish can switch on the same camera.
  mainCamera_ = platform::Camera::Main(GetEngine());
  if (mainCamera_) mainCamera_->SetEnabled(false);
  if (replayCamera) replayCamera->SetActive(true);
}

// Undoes Start: live poses, cameras, time scale and panels go back.
void CrashReplay::Finish() {
  playing_ = false;
  holding_ = false;
  paused_ = false;
  for (std::size_t i = 0; i < tracked_.size() && i < live_.size(); ++i) {
    if (SceneObject* object = tracked_[i].Get()) {
      object->GetTransform().SetPosition(live_[i].position);
      object->GetTransform().SetRotation(live_[i].rotation);
    }
  }
  // Moves the physics bodies to the restored objects before the race's time runs again.
  if (platform::PhysicsWorld* world = platform::PhysicsWorld::Of(GetEngine())) world->Synchronise();
  if (replayCamera) replayCamera->SetActive(false);
  if (mainCamera_) mainCamera_->SetEnabled(true);
  platform::FrameTime& time = GetEngine().Time();
  // If something else has changed the time scale meanwhile, that value is kept.
  if (time.TimeScale() == 0) time.SetTimeScale(timeScaleBefore_);
  if (UIManager::instance) {
    UIManager::instance->HideUiElement(kBanner);
    UIManager::instance->ShowUiElement(kPanel);
  }
}

// Puts the tracked objects where they were at `replayTime` seconds after WindowStart, blending the
// samples on either side.
void CrashReplay::Apply(double replayTime) {
  if (count_ < 2) return;
  const double t = WindowStart() + replayTime;
  // The packed lap samples serve only for times before the recent ring begins, which has the finer
  // ones.
  if (t < times_[Slot(0)] && lapCount_ > 0) {
    ApplyLap(t);
    if (platform::PhysicsWorld* world = platform::PhysicsWorld::Of(GetEngine())) world->Synchronise();
    return;
  }
  const auto [a, b, u] = Around(count_, t, times_, [this](std::size_t i) { return Slot(i); });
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

// Does for the packed ring what Apply does for the recent one; `t` is game time here, not replay
// time.
void CrashReplay::ApplyLap(double t) {
  const auto [a, b, u] = Around(lapCount_, t, lapTimes_, [this](std::size_t i) { return LapSlot(i); });
  const std::uint8_t* sa = &lap_[a * lapStride_];
  const std::uint8_t* sb = &lap_[b * lapStride_];
  // Reads one object back in the layout RecordLapSample wrote: a position or an offset, then the
  // rotation.
  auto poseIn = [&](const std::uint8_t* sample, std::size_t i) {
    const std::uint8_t* at = sample + offset_[i];
    Pose pose;
    if (anchor_[i] == i) {
      pose.position = ReadVector(at);
      at += 3 * sizeof(float);
    } else {
      std::int16_t d[3];
      std::memcpy(d, at, sizeof d);
      at += sizeof d;
      // The anchor's position is read from the same sample, so this does not depend on which
      // object is moved first.
      pose.position = ReadVector(sample + offset_[anchor_[i]]) + Vector3{d[0] * kOffsetStep, d[1] * kOffsetStep, d[2] * kOffsetStep};
    }
    pose.rotation = UnpackRotation(at);
    return pose;
  };
  for (std::size_t i = 0; i < tracked_.size(); ++i) {
    SceneObject* object = tracked_[i].Get();
    if (!object) continue;
    const Pose p = poseIn(sa, i);
    if (u <= 0) {
      object->GetTransform().SetPosition(p.position);
      object->GetTransform().SetRotation(p.rotation);
      continue;
    }
    const Pose q = poseIn(sb, i);
    Quaternion rotation = Quaternion::Slerp(p.rotation, q.rotation, u);
    if (const std::int32_t w = wheel_[i]; w >= 0) {
      // The whole turn about the axle between the samples, and what else changed (the steering,
      // the car's own turn) blended as any rotation is.
      float from = 0, to = 0;
      std::memcpy(&from, sa + spinsAt_ + w * sizeof(float), sizeof from);
      std::memcpy(&to, sb + spinsAt_ + w * sizeof(float), sizeof to);
      // Can be several turns: totals of 10 and 22.57 radians are two full turns apart, which a
      // plain blend of the two rotations would show as no turn at all.
      const float turn = to - from;
      // What is left after the axle turn, chosen so that at u = 1 the product below equals the
      // second rotation, and at u = 0 the first.
      const Quaternion rest = (p.rotation * AboutX(turn)).Inverse() * q.rotation;
      rotation = p.rotation * AboutX(turn * u) * Quaternion::Slerp(Quaternion{}, rest, u);
    }
    object->GetTransform().SetPosition(Vector3::Lerp(p.position, q.position, u));
    object->GetTransform().SetRotation(rotation);
  }
}

// Places the replay camera for the current view and points it at the player's hips, or at the
// first tracked object if there are none. It reads the positions that Apply has just set.
void CrashReplay::PlaceCamera(double replayTime) {
  SceneObject* camera = replayCamera.Get();
  if (!camera) return;
  Vector3 target;
  const Vehicle* player = Globals::instance && Globals::instance->playerTransform
                              ? Globals::instance->playerTransform->GetBehaviour<Vehicle>()
                              : nullptr;
  if (player && player->ragdoll && player->ragdoll->hips) target = player->ragdoll->hips->GetTransform().Position();
  else if (!tracked_.empty() && tracked_.front()) target = tracked_.front()->GetTransform().Position();
  Vector3 at;
  switch (view_) {
    case View::Circling: {
      // The angle comes from the replay time alone, so seeking to a moment always brings back the
      // same side of the circle.
      const float angle = static_cast<float>(replayTime) * orbitDegreesPerSecond * kPi / 180.0f;
      at = ClearView(target, target + Vector3{std::sin(angle) * orbitRadius, orbitHeight, std::cos(angle) * orbitRadius});
      break;
    }
    case View::Chase: {
      Vector3 back{0, 0, -1};
      if (player) back = player->GetTransform().Forward() * -1.0f;
      // Flattened, so that a car pitching or climbing does not swing the camera up and down.
      back = Vector3{back.x, 0, back.z}.Normalized();
      at = ClearView(target, target + back * chaseDistance + Vector3{0, chaseHeight, 0});
      break;
    }
    case View::Trackside: {
      // A camera by the track that the driver passes; a new one once the driver is far off.
      if (!tracksidePlaced_ || Vector3::Distance(tracksideAt_, target) > 30) {
        Vector3 side{1, 0, 0};
        if (player) side = Vector3::Cross(Vector3{0, 1, 0}, player->GetTransform().Forward()).Normalized();
        Vector3 ahead = player ? player->GetTransform().Forward() * 10.0f : Vector3{};
        // 12 m to the side, 10 m ahead and 3 m up is about 16 m away, well within the 30 m after
        // which a new spot is chosen.
        tracksideAt_ = ClearView(target, target + side * 12.0f + ahead + Vector3{0, 3, 0});
        tracksidePlaced_ = true;
      }
      at = tracksideAt_;
      break;
    }
    case View::FreeOrbit: {
      const float yaw = orbitYaw_ * kPi / 180, pitch = orbitPitch_ * kPi / 180;
      // The same distance from the driver as the circling view, so changing between them does not
      // zoom.
      const float r = std::hypot(orbitRadius, orbitHeight);
      at = ClearView(target, target + Vector3{std::sin(yaw) * std::cos(pitch) * r, std::sin(pitch) * r,
                                              std::cos(yaw) * std::cos(pitch) * r});
      break;
    }
  }
  camera->GetTransform().SetPosition(at);
  camera->GetTransform().SetRotation(platform::Quaternion::LookRotation(target - at));
}

}  // namespace ragdash
