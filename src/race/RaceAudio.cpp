/*
 * Compares the race's lap and completion with the values kept from the previous frame and plays a
 * clip on a change, so that a change sounds once.
 */
#include "race/RaceAudio.h"

#include "platform/core/scene/SceneObject.h"

namespace ragdash {

void RaceAudio::OnFirstFrame() { output_ = Object().GetBehaviour<platform::AudioOutput>(); }

void RaceAudio::OnFrame() {
  const CircuitRace* circuit = race.Get();
  if (!circuit) return;
  // Tested first, so a lap counted in the finishing frame does not replace the finish clip.
  if (circuit->raceComplete && !complete_) {
    Jingle(finishClip);
  } else if (!circuit->raceComplete && circuit->currentLap > lap_) {
    Jingle(lapClip);
  }
  complete_ = circuit->raceComplete;
  lap_ = circuit->currentLap;
}

void RaceAudio::Jingle(const platform::AudioClip& clip) {
  platform::AudioOutput* output = output_.Get();
  if (!output || clip.Empty()) return;
  output->SetClip(clip);
  output->Play();
}

}  // namespace ragdash
