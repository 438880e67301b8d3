/*
 * Passes each call on to a function the page has set on Module; Open returns 0 where its function
 * is absent, and the other calls need an Open that succeeded.
 */
#include "platform/browser/PageAudio.h"

#include <emscripten/emscripten.h>

namespace ragdash::platform {

int PageAudio::Open(int channels) {
  return EM_ASM_INT({ return Module['ragdashAudioOpen'] ? Module['ragdashAudioOpen']($0) : 0; }, channels);
}

int PageAudio::QueuedFrames() {
  return EM_ASM_INT({ return Module['ragdashAudioQueued'](); });
}

void PageAudio::Push(const float* samples, int frames) {
  EM_ASM({ Module['ragdashAudioPush']($0, $1); }, samples, frames);
}

void PageAudio::Drop() {
  EM_ASM({ Module['ragdashAudioDrop'](); });
}

}  // namespace ragdash::platform
