#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/RaceInfo.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "race/GhostLap.h"
#include "race/IRace.h"
#include "race/RaceState.h"

namespace ragdash {

class RaceManager;

// The player alone on the track against the ghost of its best lap: every lap timed, with a
// split at the end of each third of the checkpoints; the poses of each lap recorded by its time,
// and a lap faster than the best kept as the track's ghost in the data directory. A ghost file
// that cannot be read is moved aside, and the trial goes on without a ghost. The lap label shows
// the lap, and the line under it the last split or lap against the best.
class TimeTrialRace : public platform::Behaviour, public IRace {
 public:
  static constexpr int kSectors = 3;

  struct Lap {
    float time = 0;
    std::vector<float> sectors;  // from the lap's start to each sector's end
  };

  RaceState state{"the time trial"};

  void StartRace(std::shared_ptr<RaceInfo> raceInfo, RaceManager& raceManager) override;
  void RegisterAsCurrentRace() override;
  void LapComplete() override;
  void RaceComplete() override;
  bool Finished() const override { return state.raceComplete; }
  int CurrentLap() const override { return state.currentLap; }
  float LapStartTime() const override { return state.lapStartTime; }

  // The track's ghost as the trial began; empty when there was none (or it could not be read).
  const std::optional<GhostLap>& GhostAtStart() const { return ghostAtStart_; }
  // The best lap to beat now: the ghost's, or a faster one driven since.
  const std::optional<GhostLap>& Best() const { return best_; }
  const std::vector<Lap>& Laps() const { return laps_; }
  // Whether a lap beat the ghost the trial began with.
  bool GhostBeaten() const { return ghostBeaten_; }
  // Where a ghost file that could not be read was moved; empty when none was.
  const std::string& MovedAside() const { return movedAside_; }
  const std::string& GhostFile() const { return file_; }
  // Seconds into the lap being driven.
  float LapTime() const;
  // The see-through copy of the player's car body that drives the best lap; none before there is one.
  platform::SceneObject* Ghost() const { return ghost_.Get(); }

  static constexpr float kGhostOpacity = 0.35f;

  static void Describe(platform::TypeBuilder<TimeTrialRace>& t) { RaceState::DescribeKind(t, &TimeTrialRace::state); }

 protected:
  void OnFrame() override;

 private:
  void LoadGhost();
  void SaveBest();
  void Record(float lapSeconds);
  void WatchSectors(float lapSeconds);
  void FollowBest(float lapSeconds);
  void ShowLap();
  void ShowAgainstBest(const char* what, float seconds, float bestSeconds);

  std::string track_, file_, movedAside_;
  std::optional<GhostLap> ghostAtStart_, best_;
  bool ghostBeaten_ = false;
  std::vector<Lap> laps_;
  GhostLap recording_;
  platform::Ref<platform::SceneObject> ghost_;
  GhostLap::Pose ghostOffset_;
  int lastCheckpoint_ = 0;
};

}  // namespace ragdash
