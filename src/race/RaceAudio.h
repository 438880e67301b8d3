#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "race/CircuitRace.h"

namespace ragdash {

// The race's jingles, played through the audio output on its own object: a short one for each
// lap the player completes, a longer one when the race is complete, whatever its mode. It watches
// the race rather than being told, so the race's own flow stays as it is.
class RaceAudio : public platform::Behaviour {
 public:
  platform::Ref<CircuitRace> race;
  platform::AudioClip lapClip;
  platform::AudioClip finishClip;

  static void Describe(platform::TypeBuilder<RaceAudio>& t);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Jingle(const platform::AudioClip& clip);

  platform::Ref<platform::AudioOutput> output_;
  int lap_ = 1;
  bool complete_ = false;
};

}  // namespace ragdash
