#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace ragdash {

// The best lap of a track: its time, its sector splits and the player's car's pose sampled by
// the lap's time, as a ghost to race against. Kept in the data directory as a small text file:
// a versioned header, the numbers as the exact bits of their floats (so that a lap read back is
// the lap written, on every machine and in every locale) and a checksum of everything before it.
struct GhostLap {
  struct Pose {
    platform::Vector3 position;
    platform::Quaternion rotation;
  };

  static constexpr int kVersion = 1;
  // Poses a second of lap time: smooth enough to follow, small enough to keep per track.
  static constexpr float kSamplesPerSecond = 20;
  // A lap longer than half an hour is not one the game records.
  static constexpr std::size_t kMostPoses = static_cast<std::size_t>(kSamplesPerSecond * 60 * 30);

  std::string track;
  float lapTime = 0;
  // Seconds from the lap's start to the end of each sector; the last is the lap time.
  std::vector<float> sectors;
  // Pose i is the car at i / kSamplesPerSecond seconds into the lap.
  std::vector<Pose> poses;

  // The pose `seconds` into the lap, between the samples around it; the last one past the end.
  Pose PoseAt(float seconds) const;

  std::string Encode() const;
  // False with `problem` set when `bytes` is not a whole ghost file of a version this game reads.
  static bool Decode(std::string_view bytes, GhostLap& out, std::string& problem);

  // The file of `track` (a race scene's name) under the data directory.
  static std::string FileFor(const std::string& track);
};

}  // namespace ragdash
