/*
 * Compares the running race with what was seen the frame before and plays a clip on a change. The
 * lap and the finished flag are stored after the comparison, so each change sounds once.
 */
#include "race/RaceAudio.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/SceneObject.h"
#include "race/Globals.h"

namespace ragdash {

void RaceAudio::Describe(platform::TypeBuilder<RaceAudio>& t) {
  t.Field("race", &RaceAudio::race).Field("lapClip", &RaceAudio::lapClip).Field("finishClip", &RaceAudio::finishClip);
}

void RaceAudio::OnFirstFrame() { output_ = Object().GetBehaviour<platform::AudioOutput>(); }

void RaceAudio::OnFrame() {
  // The race the scene runs: the kind its mode asked for, else the authored circuit race.
  const IRace* running = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  if (!running) running = race.Get();
  if (!running) return;
  const bool complete = running->Finished();
  const int lap = running->CurrentLap();
  // The finish is tested first, so a last lap that also raises the lap number plays the finish
  // clip alone.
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
