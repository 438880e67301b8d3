#pragma once

#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

class CareerPanel;

// Beside the menu's time-trial button (a StartQuickRace on the same object): the tracks of the
// open career races, in ladder order, one of which the trial runs on. It starts on the track of
// the furthest open race; `NextTrack` (the track button) goes round them, and `trackText` names
// the one chosen.
class TimeTrialTracks : public platform::Behaviour {
 public:
  platform::Ref<CareerPanel> careerPanel;
  platform::Ref<platform::TextLabel> trackText;

  void NextTrack();
  // The race scenes offered, and the one chosen.
  const std::vector<std::string>& Tracks() const { return tracks_; }
  const std::string& Chosen() const;

  static void Describe(platform::TypeBuilder<TimeTrialTracks>& t);

 protected:
  void OnFirstFrame() override;

 private:
  void Choose(std::size_t index);

  std::vector<std::string> tracks_;
  std::vector<std::string> names_;
  std::size_t chosen_ = 0;
};

}  // namespace ragdash
