/*
 * Writes a lap as lines of text, reads such text back with checks, and finds the car's pose at a
 * given time. Encode and Decode are two halves of one format, so the order of lines and words must
 * change in both together, along with kVersion. Decode takes lines from a Reader, and Key, Number
 * and Float each eat one word off the front of the line. The first read that fails ends the
 * decoding with a reason.
 */
#include "race/GhostLap.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ragdash {

namespace {

constexpr std::string_view kMagic = "RAGDASH-GHOST";

// 32-bit FNV-1a: the exclusive-or comes before the multiplication, and the product wraps at 32
// bits. Saved files carry the result, so a changed constant or order would make Decode refuse
// them.
std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

void Hex(std::string& out, std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  out += text;
}

// The float's bits (memcpy: the browser build's library has no std::bit_cast).
std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// 1.0f becomes 3f800000, with leading zeros kept, since Float insists on eight digits.
void Put(std::string& out, float value) { Hex(out, BitsOf(value)); }

// Reads the file line by line and word by word; every read says whether it got what it wanted.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Line(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return false;  // every line ends, the last one too
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  std::size_t At() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool Word(std::string_view& line, std::string_view& word) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty()) return false;
  const std::size_t end = std::min(line.find(' '), line.size());
  word = line.substr(0, end);
  line.remove_prefix(end);
  return true;
}

// The whole word has to be digits of the base: 12x fails, and so does a value too large for 64
// bits.
bool Number(std::string_view& line, std::uint64_t& value, int base = 10) {
  std::string_view word;
  if (!Word(line, word)) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  return error == std::errc() && end == word.data() + word.size();
}

bool Float(std::string_view& line, float& value) {
  std::string_view word;
  if (!Word(line, word) || word.size() != 8) return false;
  std::uint32_t bits = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), bits, 16);
  if (error != std::errc() || end != word.data() + word.size()) return false;
  std::memcpy(&value, &bits, sizeof value);
  // The bits of an infinity or a NaN are well-formed hex, so they are turned away here.
  return std::isfinite(value);
}

bool Key(std::string_view& line, std::string_view key) {
  std::string_view word;
  return Word(line, word) && word == key;
}

}  // namespace

// 1.23 s is 24.6 samples in, so the pose lies 0.6 of the way from pose 24 to pose 25. Negative
// times count as the start.
GhostLap::Pose GhostLap::PoseAt(float seconds) const {
  if (poses.empty()) return {};
  const float at = std::max(0.0f, seconds) * kSamplesPerSecond;
  const std::size_t i = static_cast<std::size_t>(at);
  // Also catches a single pose, and keeps i + 1 below in range.
  if (i + 1 >= poses.size()) return poses.back();
  const float u = at - static_cast<float>(i);
  const Pose& a = poses[i];
  const Pose& b = poses[i + 1];
  if (u <= 0) return a;
  return {platform::Vector3::Lerp(a.position, b.position, u), platform::Quaternion::Slerp(a.rotation, b.rotation, u)};
}

std::string GhostLap::Encode() const {
  std::string out;
  // A pose takes 7 * 8 digits, 6 spaces and a line end, 63 characters.
  out.reserve(64 + poses.size() * 64);
  out += kMagic;
  out += ' ' + std::to_string(kVersion) + '\n';
  out += "track " + track + '\n';
  out += "lap ";
  Put(out, lapTime);
  out += "\nsectors " + std::to_string(sectors.size());
  for (float split : sectors) {
    out += ' ';
    Put(out, split);
  }
  out += "\nposes " + std::to_string(poses.size()) + '\n';
  for (const Pose& p : poses) {
    const float values[] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
    for (std::size_t k = 0; k < 7; ++k) {
      if (k) out += ' ';
      Put(out, values[k]);
    }
    out += '\n';
  }
  out += "end ";
  // The hash is computed before Hex appends, so it covers everything up to and including "end ".
  Hex(out, Fnv1a(out));
  out += '\n';
  return out;
}

bool GhostLap::Decode(std::string_view bytes, GhostLap& out, std::string& problem) {
  auto fail = [&problem](std::string why) {
    problem = std::move(why);
    return false;
  };
  Reader reader(bytes);
  std::string_view line;
  std::uint64_t version = 0;
  if (!reader.Line(line) || !Key(line, kMagic)) return fail("it is not a ghost file");
  if (!Number(line, version)) return fail("its header names no version");
  if (version != static_cast<std::uint64_t>(kVersion))
    return fail("it is of version " + std::to_string(version) + ", and this game reads version " + std::to_string(kVersion));
  GhostLap lap;
  if (!reader.Line(line) || !line.starts_with("track ")) return fail("it names no track");
  // Taken whole after the six characters of the prefix, so spaces in the name survive, where Word
  // would split it.
  lap.track = std::string(line.substr(6));
  if (!reader.Line(line) || !Key(line, "lap") || !Float(line, lap.lapTime) || lap.lapTime <= 0)
    return fail("its lap time is missing or not a time");
  std::uint64_t count = 0;
  if (!reader.Line(line) || !Key(line, "sectors") || !Number(line, count) || count == 0 || count > 64)
    return fail("its sectors are missing");
  for (std::uint64_t k = 0; k < count; ++k) {
    float split = 0;
    if (!Float(line, split) || split <= 0 || (!lap.sectors.empty() && split < lap.sectors.back()))
      return fail("its sector times are not times in order");
    lap.sectors.push_back(split);
  }
  // The limit is 20 * 60 * 30 = 36000 poses, tested before the reserve below so that a damaged
  // count cannot ask for huge memory.
  if (!reader.Line(line) || !Key(line, "poses") || !Number(line, count) || count == 0 || count > kMostPoses)
    return fail("its poses are missing or too many");
  lap.poses.reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    float v[7];
    if (!reader.Line(line)) return fail("it ends before its last pose");
    for (float& value : v)
      if (!Float(line, value)) return fail("pose " + std::to_string(k) + " is not seven numbers");
    lap.poses.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6]}});
  }
  // Where the end line starts, so it has to be taken before that line is read. Adding 4 below
  // takes in "end ", as Encode's hash does.
  const std::size_t body = reader.At();
  std::uint64_t checksum = 0;
  if (!reader.Line(line) || !Key(line, "end") || !Number(line, checksum, 16)) return fail("it ends before its checksum");
  if (checksum != Fnv1a(bytes.substr(0, body + 4))) return fail("its checksum does not match what it holds");
  if (reader.At() != bytes.size()) return fail("it goes on after its checksum");
  // The caller's lap is touched only here, so after a failure it still holds what it did before.
  out = std::move(lap);
  return true;
}

std::string GhostLap::FileFor(const std::string& track) {
  // A scene's name, kept to letters, digits, '-' and '_' so that it stays one file in one folder.
  std::string name;
  // "Hill 2/b" becomes "Hill_2_b". The cast matters because isalnum is undefined for negative char
  // values.
  for (char c : track) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (name.empty()) name = "_";
  return "ghosts/" + name + ".ghost";
}

}  // namespace ragdash
