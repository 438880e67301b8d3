#include "platform/audio/OggPages.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {
namespace {

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting from zero.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The comment header: "\x03vorbis", the vendor string, a count of strings, each with its length,
// and the framing bit.
bool CommentHeaderFits(const std::vector<unsigned char>& packet) {
  std::size_t at = 7;
  if (packet.size() < at || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) return false;
  auto take = [&](std::size_t n) {
    if (packet.size() - at < n) return false;
    at += n;
    return true;
  };
  if (!take(4)) return false;
  if (!take(ReadU32(packet.data() + at - 4))) return false;
  if (!take(4)) return false;
  const std::uint32_t count = ReadU32(packet.data() + at - 4);
  for (std::uint32_t i = 0; i < count; ++i)
    if (!take(4) || !take(ReadU32(packet.data() + at - 4))) return false;
  return take(1) && (packet[at - 1] & 1);
}

}  // namespace

OggPages::Result OggPages::Check(std::span<const unsigned char> bytes) {
  const auto& crc = CrcTable();
  // The comment header as the decoder reads it: from the start of the second page (the first
  // holds the identification header alone), on through the pages in file order.
  std::vector<unsigned char> comment;
  bool commentDone = false, commentBegun = false;
  std::size_t at = 0;
  // Where the whole pages end; the decoder reads a comment header cut short as endless lengths.
  auto end = [&](bool cut) -> Result {
    if (commentBegun && !commentDone) return {"the Ogg Vorbis comment header is cut short", at, cut};
    return {{}, at, cut};
  };
  for (int page = 0; at < bytes.size(); ++page) {
    const std::size_t left = bytes.size() - at;
    const unsigned char* p = bytes.data() + at;
    if (left >= 4 && std::memcmp(p, "OggS", 4) != 0)
      return {Format("damaged Ogg data: no page where page {0} should start (byte {1})", page, at), at};
    if (left < 27 || left < 27u + p[26]) return end(true);  // cut short in a page header
    if (p[4] != 0) return {Format("unsupported Ogg version {0}", p[4]), at};
    const std::size_t segments = p[26];
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s) body += p[27 + s];
    const std::size_t size = 27 + segments + body;
    if (left < size) return end(true);  // cut short in a page body
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char b = (i >= 22 && i < 26) ? 0 : p[i];  // the checksum field counts as zero
      sum = (sum << 8) ^ crc[((sum >> 24) ^ b) & 0xFF];
    }
    if (sum != ReadU32(p + 22))
      return {Format("damaged Ogg data: page {0} (byte {1}) does not match its checksum", page, at), at};

    if (page >= 1 && !commentDone) {
      commentBegun = true;
      const unsigned char* data = p + 27 + segments;
      for (std::size_t seg = 0; seg < segments && !commentDone; ++seg) {
        comment.insert(comment.end(), data, data + p[27 + seg]);
        data += p[27 + seg];
        commentDone = p[27 + seg] < 255;
      }
      if (commentDone && !CommentHeaderFits(comment))
        return {"the Ogg Vorbis comment header is damaged (its lengths pass its end)", at};
    }
    at += size;
  }
  return end(false);
}

}  // namespace ragdash::platform
