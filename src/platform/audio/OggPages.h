#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace ragdash::platform {

// The Ogg framing of a Vorbis file, checked before the decoder sees it: every page whole and
// matching its checksum, and the comment header's lengths inside their packet (the decoder
// trusts them and writes past its buffers otherwise).
class OggPages {
 public:
  struct Result {
    std::string problem;     // empty when the framing is sound
    std::size_t usable = 0;  // bytes of whole pages: a file cut short keeps what it has
    bool cut = false;        // a page at the end was cut short
  };
  static Result Check(std::span<const unsigned char> bytes);
};

}  // namespace ragdash::platform
