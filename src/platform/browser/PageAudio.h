#pragma once

namespace ragdash::platform {

// The page's sound output (page.js): an AudioWorklet that plays what the game mixed on the
// browser's audio thread, so that a busy page (a race's load) does not stop the sound for as long
// as enough was sent ahead. Only where the browser runs worklets (secure pages); elsewhere SDL's
// output, which plays from the page's own thread, is used.
class PageAudio {
 public:
  // The output's sample rate, or 0 when the page has no worklet output.
  static int Open(int channels);
  // Frames sent that have not been played yet.
  static int QueuedFrames();
  // `frames` interleaved frames of the channels opened.
  static void Push(const float* samples, int frames);
  // Lets go of what is queued (faded out over a few milliseconds): sound mixed ahead for a scene
  // that has gone.
  static void Drop();
};

}  // namespace ragdash::platform
