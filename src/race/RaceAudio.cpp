#include "race/RaceAudio.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"
#include "race/LastManStandingRace.h"
#include "race/SprintRace.h"

namespace ragdash {

void RaceAudio::Describe(platform::TypeBuilder<RaceAudio>& t) {
  t.Field("race", &RaceAudio::race).Field("lapClip", &RaceAudio::lapClip).Field("finishClip", &RaceAudio::finishClip);
}

void RaceAudio::OnFirstFrame() { output_ = Object().GetBehaviour<platform::AudioOutput>(); }

void RaceAudio::OnFrame() {
  // The race the scene runs: the authored circuit race, or the kind its mode asked for.
  IRace* running = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  bool complete = false;
  int lap = 1;
  if (auto* sprint = dynamic_cast<SprintRace*>(running)) {
    complete = sprint->state.raceComplete;
  } else if (auto* elimination = dynamic_cast<LastManStandingRace*>(running)) {
    complete = elimination->state.raceComplete;
    lap = elimination->state.currentLap;
  } else if (const CircuitRace* circuit = race.Get()) {
    complete = circuit->state.raceComplete;
    lap = circuit->state.currentLap;
  } else {
    return;
  }
  if (complete && !complete_) {
    Jingle(finishClip);
  } else if (!complete && lap > lap_) {
    Jingle(lapClip);
  }
  complete_ = complete;
  lap_ = lap;
}

void RaceAudio::Jingle(const platform::AudioClip& clip) {
  platform::AudioOutput* output = output_.Get();
  if (!output || clip.Empty()) return;
  output->SetClip(clip);
  output->Play();
}

}  // namespace ragdash
