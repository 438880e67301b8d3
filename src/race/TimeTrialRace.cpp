/*
 * Times the player's laps and plays the best one back as a ghost. StartRace loads the stored ghost
 * into best_; from then on each counted frame adds poses and splits to recording_ and moves the
 * ghost to where best_ was at the same lap time. LapComplete closes the recording, copies it into
 * best_ and saves it if it is faster, then empties it for the next lap. Poses and splits are all
 * measured from the lap's start, which is what lets two laps be compared.
 */
#include "race/TimeTrialRace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/render/LookCopy.h"
#include "platform/system/DataFiles.h"
#include "race/Globals.h"
#include "race/PlayerCar.h"
#include "race/PositionSystem.h"
#include "race/RaceClock.h"
#include "race/RaceManager.h"
#include "race/RaceSteps.h"
#include "race/Vehicle.h"

namespace ragdash {

using platform::Log;

namespace {

const platform::SceneObject* PlayersCar() {
  return Globals::instance && Globals::instance->playerTransform ? Globals::instance->playerTransform.Get() : nullptr;
}

std::string Clock(float seconds) {
  char text[16];
  RaceClock::FormatTime(seconds, text);
  return text;
}

}  // namespace

void TimeTrialRace::StartRace(std::shared_ptr<RaceInfo> info, RaceManager& manager) {
  state.Start(std::move(info), manager);
  track_ = state.Info().sceneName;
  file_ = GhostLap::FileFor(track_);
  recording_.track = track_;
  // Comes after file_ is set, which it reads, and before the label and the log line, which show
  // best_.
  LoadGhost();
  ShowLap();
  if (LapText* label = state.lapText.Get(); label && label->carsLeftText)
    label->carsLeftText->SetText(best_ ? "Best " + Clock(best_->lapTime) : "No ghost yet");
  // The lap clock starts at "GO!", as the race's does.
  RaceSteps::StartClock(manager, Object());
  // Alone: the race's opponents stay in the pits.
  Log::InfoFormat("Time trial on {0}: {1} laps alone, {2}", track_, state.Info().laps,
                  best_ ? "against the ghost of " + Clock(best_->lapTime) : std::string("no ghost yet"));
  RegisterAsCurrentRace();
  RaceSteps::LogNextLevelLocked(GetEngine());
}

void TimeTrialRace::RegisterAsCurrentRace() { Globals::instance->SetCurrentRace(this); }

float TimeTrialRace::LapTime() const { return state.raceManager ? state.raceManager->RaceTime() - state.lapStartTime : 0; }

void TimeTrialRace::LoadGhost() {
  platform::DataFiles* files = platform::DataFiles::Of(GetEngine());
  if (!files) {
    Log::Info("Time trial: no data directory, so no ghost is read or kept");
    return;
  }
  std::string problem;
  const std::optional<std::string> bytes = files->Read(file_, problem);
  GhostLap ghost;
  if (bytes && GhostLap::Decode(*bytes, ghost, problem)) {
    // Assigned right to left: the decoded ghost moves into best_, then ghostAtStart_ takes a copy,
    // which later best laps leave alone.
    ghostAtStart_ = best_ = std::move(ghost);
    return;
  }
  // No bytes and no problem means there is simply no file. A failed read or bytes that do not
  // decode go on to be moved aside, so a later SaveBest under the same name does not write over
  // them.
  if (!bytes && problem.empty()) return;  // no ghost of this track yet
  std::string aside;
  const std::filesystem::path moved = files->MoveAside(file_, aside);
  movedAside_ = moved.string();
  if (!moved.empty())
    Log::ErrorFormat("Ghost {0} cannot be used ({1}); moved aside to {2}, the trial goes on without a ghost",
                     files->PathOf(file_).string(), problem, movedAside_);
  else
    Log::ErrorFormat("Ghost {0} cannot be used ({1}) nor moved aside ({2}); the trial goes on without a ghost",
                     files->PathOf(file_).string(), problem, aside);
}

void TimeTrialRace::OnFrame() {
  // Nothing is recorded until the race clock counts, so the first pose belongs to the lap's start
  // and not to the countdown.
  if (state.raceComplete || !state.raceManager || !state.raceManager->CountTime()) return;
  const float lapSeconds = LapTime();
  Record(lapSeconds);
  WatchSectors(lapSeconds);
  FollowBest(lapSeconds);
}

// The copy is made once, on the first frame that has a best lap to follow: at once with a stored
// ghost, otherwise after the first lap. A faster lap needs no new copy, as the pose is read from
// best_ each time.
void TimeTrialRace::FollowBest(float lapSeconds) {
  if (!best_ || best_->poses.empty()) return;
  if (!ghost_) {
    const platform::SceneObject* car = PlayersCar();
    if (!car) return;
    // The body the player drives (the showroom's choice), without its driver or wheels' bodies.
    const platform::SceneObject* body = car;
    // If several bodies are active the last one wins; if none is, the whole car is copied.
    if (const auto* design = car->GetBehaviour<ragdash::PlayerCar>())
      for (const auto& shown : design->carDesign)
        if (shown && shown->ActiveSelf()) body = shown.Get();
    ghost_ = platform::LookCopy::Make(Object().GetScene(), *body, kGhostOpacity, "Ghost");
    // The body's place in the car, kept as the ghost follows the car's recorded pose.
    ghostOffset_ = body == car ? GhostLap::Pose{} : GhostLap::Pose{body->GetTransform().LocalPosition(), body->GetTransform().LocalRotation()};
  }
  const GhostLap::Pose pose = best_->PoseAt(lapSeconds);
  // The recorded pose is the car's, so the body's offset is turned with it before it is added.
  // With the car at (10, 0, 5), an offset of (0, 0, 1) and a rotation that carries +z to +x, the
  // body lands at (11, 0, 5).
  ghost_->GetTransform().SetRotation(pose.rotation * ghostOffset_.rotation);
  ghost_->GetTransform().SetPosition(pose.position + pose.rotation * ghostOffset_.position);
}

// Pose n stands for the time n / kSamplesPerSecond. At ten samples a second, say, 0.25 seconds
// into the lap poses 0, 1 and 2 are due; after a long frame the loop fills the gap by repeating
// the current pose, so the index still tells the time.
void TimeTrialRace::Record(float lapSeconds) {
  const platform::SceneObject* car = PlayersCar();
  if (!car) return;
  // By the lap's time, not per frame: a lap driven at 30 frames a second keeps as many poses.
  while (recording_.poses.size() < GhostLap::kMostPoses &&
         static_cast<float>(recording_.poses.size()) <= lapSeconds * GhostLap::kSamplesPerSecond)
    recording_.poses.push_back({car->GetTransform().Position(), car->GetTransform().Rotation()});
}

void TimeTrialRace::WatchSectors(float lapSeconds) {
  const platform::SceneObject* car = PlayersCar();
  const Vehicle* vehicle = car ? car->GetBehaviour<Vehicle>() : nullptr;
  const PositionSystem* positions = PositionSystem::instance.Get();
  if (!vehicle || !positions) return;
  const int checkpoints = static_cast<int>(positions->PositionWaypoints().size());
  if (checkpoints < kSectors) return;  // one sector: the lap
  const int at = vehicle->currentWaypointIndex;
  // The sector ends as the car passes its last checkpoint (the index moves on to the next).
  while (recording_.sectors.size() + 1 < kSectors) {
    // With 7 checkpoints the first two sectors end at indices 2 and 5 (2.33 and 4.67 rounded). The
    // last third has no entry here: LapComplete adds it as the lap's own time.
    const int end = static_cast<int>(std::lround(static_cast<double>(checkpoints) * (recording_.sectors.size() + 1) / kSectors));
    if (at < end) break;
    recording_.sectors.push_back(lapSeconds);
    const std::size_t k = recording_.sectors.size() - 1;
    char what[8];
    std::snprintf(what, sizeof what, "S%zu", k + 1);
    ShowAgainstBest(what, lapSeconds, best_ && k < best_->sectors.size() ? best_->sectors[k] : -1);
  }
  lastCheckpoint_ = at;
}

void TimeTrialRace::LapComplete() {
  if (state.raceComplete) return;
  const float lapSeconds = LapTime();
  // Adds the poses due since the last frame, so the recording reaches the finish.
  Record(lapSeconds);
  while (recording_.sectors.size() + 1 < kSectors && PositionSystem::instance &&
         PositionSystem::instance->PositionWaypoints().size() >= kSectors)
    recording_.sectors.push_back(lapSeconds);  // a sector the car skipped (a reset) ends with the lap
  // A lap of 40 seconds that saw only the first split, at 12, ends up as 12, 40, 40. On a track
  // with fewer than three checkpoints this is the only entry.
  recording_.sectors.push_back(lapSeconds);
  recording_.lapTime = lapSeconds;
  laps_.push_back({lapSeconds, recording_.sectors});
  // Read before best_ is replaced below, so the lap is shown against the best it had to beat. The
  // -1 stands for no best and leaves the difference out.
  const float bestBefore = best_ ? best_->lapTime : -1;
  ShowAgainstBest("Lap", lapSeconds, bestBefore);
  Log::InfoFormat("Time trial: lap {0} in {1}{2}", state.currentLap, Clock(lapSeconds),
                  bestBefore > 0 ? platform::Format(" against the best {0}", Clock(bestBefore)) : std::string());
  // An equal time keeps the older ghost.
  if (!best_ || lapSeconds < best_->lapTime) {
    if (ghostAtStart_ && lapSeconds < ghostAtStart_->lapTime) ghostBeaten_ = true;
    best_ = recording_;
    SaveBest();
  }
  // Only poses and splits are emptied; the track name set in StartRace stays for the next
  // recording.
  recording_.poses.clear();
  recording_.sectors.clear();
  lastCheckpoint_ = 0;
  state.NextLap();
  if (state.Info().laps >= state.currentLap) {
    ShowLap();
    return;
  }
  RaceComplete();
}

void TimeTrialRace::SaveBest() {
  platform::DataFiles* files = platform::DataFiles::Of(GetEngine());
  if (!files || !best_) return;
  std::string problem;
  if (files->Write(file_, best_->Encode(), problem))
    Log::InfoFormat("Time trial: the best lap {0} kept as the ghost of {1}", Clock(best_->lapTime), track_);
  else
    Log::ErrorFormat("Time trial: the best lap cannot be kept in {0} ({1}); it stays the ghost of this trial only",
                     files->PathOf(file_).string(), problem);
}

void TimeTrialRace::RaceComplete() {
  if (!state.raceComplete) state.Complete(GetEngine());
}

void TimeTrialRace::ShowLap() {
  if (LapText* label = state.lapText.Get()) label->SetLapText(state.currentLap, state.Info().laps);
}

void TimeTrialRace::ShowAgainstBest(const char* what, float seconds, float bestSeconds) {
  LapText* label = state.lapText.Get();
  if (!label || !label->carsLeftText) return;
  std::string text = std::string(what) + " " + Clock(seconds);
  if (bestSeconds > 0) {
    char delta[24];
    // The sign is always printed: 61.50 against 62.00 gives -0.50, so a minus means faster.
    std::snprintf(delta, sizeof delta, "  %+.2f", static_cast<double>(seconds - bestSeconds));
    text += delta;
  }
  label->carsLeftText->SetText(text);
}

}  // namespace ragdash
