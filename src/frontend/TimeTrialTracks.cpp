/*
 * Builds the time trial's track list once, on the first frame, from the career races open so far.
 * Two parallel lists hold the scene names and their button texts, so one index serves both. Each
 * choice goes through Choose, which writes the scene into the StartQuickRace on the same object
 * and updates the label.
 */
#include "frontend/TimeTrialTracks.h"

#include <algorithm>

#include "data/DataManager.h"
#include "frontend/CareerPanel.h"
#include "frontend/StartQuickRace.h"
#include "platform/core/log/Log.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void TimeTrialTracks::Describe(platform::TypeBuilder<TimeTrialTracks>& t) {
  t.Field("careerPanel", &TimeTrialTracks::careerPanel)
      .Field("trackText", &TimeTrialTracks::trackText)
      .Method("NextTrack", &TimeTrialTracks::NextTrack);
}

namespace {

// "Race_Harbour" reads "Harbour" on the button.
std::string Shown(const std::string& scene) {
  constexpr std::string_view prefix = "Race_";
  std::string name = scene.rfind(prefix, 0) == 0 ? scene.substr(prefix.size()) : scene;
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

void TimeTrialTracks::OnFirstFrame() {
  tracks_.clear();
  names_.clear();
  const CareerPanel* ladder = careerPanel.Get();
  if (!ladder) {
    platform::Log::Error("TimeTrialTracks has no career panel to take the open tracks from");
    return;
  }
  const int open = DataManager::Of(GetEngine()).UnlockedLevels();
  std::size_t furthest = 0;
  // The bound is inclusive, so a count of 0 still offers the first race. The signed cast keeps a
  // negative count from turning into a huge unsigned one.
  for (std::size_t i = 0; i < ladder->races.size() && static_cast<long long>(i) <= open; ++i) {
    const std::string& scene = ladder->races[i].sceneName;
    const auto known = std::find(tracks_.begin(), tracks_.end(), scene);
    // Taken before push_back, which may invalidate the iterator. Races A, B, A give tracks A, B
    // and furthest 0.
    furthest = static_cast<std::size_t>(known - tracks_.begin());
    if (known == tracks_.end()) {
      tracks_.push_back(scene);
      names_.push_back(Shown(scene));
    }
  }
  if (!tracks_.empty()) Choose(furthest);
}

const std::string& TimeTrialTracks::Chosen() const {
  static const std::string none;
  return chosen_ < tracks_.size() ? tracks_[chosen_] : none;
}

void TimeTrialTracks::NextTrack() {
  // The empty check also guards the modulo against zero.
  if (!tracks_.empty()) Choose((chosen_ + 1) % tracks_.size());
}

void TimeTrialTracks::Choose(std::size_t index) {
  chosen_ = index;
  if (auto* start = Object().GetBehaviour<StartQuickRace>()) start->raceInfo.sceneName = tracks_[index];
  if (platform::TextLabel* label = trackText.Get()) label->SetText(names_[index]);
}

}  // namespace ragdash
