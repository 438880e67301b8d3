// A sound file's bytes, read as the game reads the Ogg Vorbis files of its assets.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "FuzzQuiet.h"
#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  ragdash::fuzz::QuietLog();
  try {
    const AudioClip clip = AudioClip::FromOgg(std::span<const unsigned char>(data, size), "fuzz.ogg");
    (void)clip.Length();
  } catch (const std::exception&) {
    // A stream that is no sound is refused with a reason: that is the expected way out.
  }
  return 0;
}
