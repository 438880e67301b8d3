/*
 * Builds WAV files byte by byte and damages Ogg Vorbis ones, loads them through AudioClip and
 * compares samples, lengths and error texts; then plays clips on a NullAudioDevice, whose records
 * show what was played and how. Loading by file path reports trouble by throwing, while FromAsset
 * gives an empty clip and a line in the engine's log. The playback tests that inspect voices
 * install their device in the engine before making the speaker objects, then step the harness to
 * let playing time pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/scene/SceneObject.h"
#include "support/EngineHarness.h"
#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

// Low byte first, as WAVE fields are stored. Negative samples come out as two's complement: -32768
// gives 00 80.
void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAVE file with the given format fields and raw sample bytes.
std::string Wave(int format, int channels, std::uint32_t rate, int bits, const std::string& data) {
  std::string fmt;
  Put16(fmt, format);
  Put16(fmt, channels);
  Put32(fmt, rate);
  // Bytes per second and then bytes per frame: 16-bit mono at 8000 Hz gives 16000 and 2. The
  // division is whole, so 12-bit mono gives 1 byte per frame and 4-bit mono 0.
  Put32(fmt, rate * static_cast<std::uint32_t>(channels * bits / 8));
  Put16(fmt, channels * bits / 8);
  Put16(fmt, bits);
  // The RIFF size counts from the form name WAVE on, so that name is part of the body while the
  // RIFF tag and the size field are not.
  std::string body = "WAVEfmt ";
  Put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  body += "LIST";  // an unknown chunk is skipped
  Put32(body, 4);
  body += "info";
  body += "data";
  Put32(body, static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  Put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

std::string Samples16(const std::vector<int>& values) {
  std::string s;
  for (int v : values) Put16(s, v);
  return s;
}

class AudioTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    auto path = dir.Path() / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is handed to a loader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  test::TempDirectory dir;
};

TEST_F(AudioTest, DecodesPcmAndFloatWaves) {
  std::string floats;
  for (float f : {0.5f, -0.25f}) {
    std::uint32_t raw;
    // Copies the float's bits into an integer so that Put32 can store them low byte first whatever
    // the host's byte order: 0.5 is 0x3F000000 and becomes 00 00 00 3F.
    std::memcpy(&raw, &f, 4);
    Put32(floats, raw);
  }
  struct Case {
    const char* name;
    std::string bytes;
    int channels;
    // Samples are expected scaled to -1..1: 16-bit ones divide by 32768, so 16384 gives 0.5; 8-bit
    // ones are unsigned with silence at 128, so 0xc0 gives (192 - 128) / 128 = 0.5.
    std::vector<float> samples;
  } cases[] = {
      {"pcm16.wav", Wave(1, 1, 8000, 16, Samples16({16384, -32768})), 1, {0.5f, -1}},
      {"pcm8.wav", Wave(1, 2, 8000, 8, std::string("\x80\xc0", 2)), 2, {0, 0.5f}},
      {"float.wav", Wave(3, 1, 8000, 32, floats), 1, {0.5f, -0.25f}},
  };
  for (const auto& c : cases) {
    AudioClip clip = AudioClip::LoadWav(Write(c.name, c.bytes));
    EXPECT_EQ(clip.Channels(), c.channels) << c.name;
    EXPECT_EQ(clip.SampleRate(), 8000) << c.name;
    ASSERT_EQ(clip.Samples().size(), c.samples.size()) << c.name;
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip.Samples()[i], c.samples[i], 1e-4f) << c.name;
  }
  // 50 samples at 100 Hz last half a second, and the clip takes its name from the file without the
  // extension.
  AudioClip second = AudioClip::LoadWav(Write("tone.wav", Wave(1, 1, 100, 16, Samples16(std::vector<int>(50, 0)))));
  EXPECT_EQ(second.Name(), "tone");
  EXPECT_FLOAT_EQ(second.Length(), 0.5f);
}

TEST_F(AudioTest, BadFilesGiveAnErrorNamingTheFileAndWhatIsWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    // A fragment the message must contain along with the whole path.
    const char* problem;
  } cases[] = {
      {"empty.wav", "", "not a RIFF WAVE file"},
      {"text.wav", "hello there, not a sound", "not a RIFF WAVE file"},
      {"adpcm.wav", Wave(2, 1, 8000, 4, "xx"), "unsupported sample format 2"},
      {"bits12.wav", Wave(1, 1, 8000, 12, "xx"), "unsupported 12-bit samples"},
      {"nochannels.wav", Wave(1, 0, 8000, 16, "xx"), "unsupported channel count 0"},
      {"norate.wav", Wave(1, 1, 0, 16, "xx"), "unsupported sample rate 0"},
  };
  for (const auto& c : cases) {
    std::string path = Write(c.name, c.bytes);
    try {
      AudioClip::LoadWav(path);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(AudioClip::LoadWav((dir.Path() / "missing.wav").string()), std::runtime_error);
}

TEST_F(AudioTest, AssetClipsAreSharedAndAMissingOneIsEmptyWithAnErrorLine) {
  test::EngineHarness harness{{.assetsDir = dir.Path().string()}};
  Write("click.wav", Wave(1, 1, 8000, 16, Samples16({1, 2, 3})));
  AudioClip a = AudioClip::FromAsset(harness.Engine(), "click.wav");
  AudioClip b = AudioClip::FromAsset(harness.Engine(), "click.wav");
  EXPECT_FALSE(a.Empty());
  EXPECT_TRUE(a == b);
  AudioClip missing = AudioClip::FromAsset(harness.Engine(), "sounds/none.wav");
  EXPECT_TRUE(missing.Empty());
  // The count is asserted before the entry is read, and a single entry also means that the two
  // good loads logged no error.
  ASSERT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_NE(harness.Log().Errors()[0].find("none.wav"), std::string::npos);
}

// A fixture that can't be opened reads as an empty string, not an error, so it shows up later as a
// failed load or page count.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(RAGDASH_FIXTURES_DIR) + "/sounds/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Root mean square of one channel of interleaved samples.
float Rms(const std::vector<float>& samples, int channels, int channel) {
  // Interleaving puts channel 1 of a stereo clip at indexes 1, 3, 5 and so on, hence the start at
  // the channel and the stride of the channel count. Without samples the result is 0 and not a
  // division by zero.
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += static_cast<std::size_t>(channels), ++n)
    sum += samples[i] * samples[i];
  return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

// The fixtures are a quarter second at 11025 Hz of a 440 Hz sine at half scale (RMS 0.345):
// tone.ogg mono, left.ogg stereo with the sine on the left only.
TEST_F(AudioTest, DecodesOggVorbisWholeWithItsChannelsInterleaved) {
  struct Case {
    const char* name;
    int channels;
    std::vector<float> rms;  // per channel
  } cases[] = {
      {"tone.ogg", 1, {0.345f}},
      {"left.ogg", 2, {0.345f, 0.0f}},
  };
  for (const auto& c : cases) {
    AudioClip clip = AudioClip::Load(Write(c.name, ReadFixture(c.name)));
    EXPECT_EQ(clip.Name(), std::string(c.name).substr(0, std::string(c.name).size() - 4));
    EXPECT_EQ(clip.SampleRate(), 11025) << c.name;
    ASSERT_EQ(clip.Channels(), c.channels) << c.name;
    // Sample-exact length: a loop that grew or shrank would drift against its beat.
    EXPECT_EQ(clip.Samples().size(), static_cast<std::size_t>(11025 / 4 * c.channels)) << c.name;
    // Whole-number division above makes 2756 frames, so 5512 samples for the stereo file. Its
    // silent right channel shows here whether the two channels were swapped or mixed.
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(Rms(clip.Samples(), c.channels, ch), c.rms[ch], 0.03f) << c.name << " " << ch;
    for (float v : clip.Samples()) ASSERT_TRUE(v >= -1 && v <= 1) << c.name;
  }
}

// Where each Ogg page of a file starts, and a page's checksum set to match its bytes again, so
// that a test can plant a fault the framing check alone would not catch.
std::vector<std::size_t> OggPageStarts(const std::string& file) {
  // A page is a 27-byte header whose last byte counts the segments, a table with one length byte
  // per segment, then the segments: one segment of 30 bytes makes 27 + 1 + 30 = 58. Expects a file
  // of whole pages, because the table is read without a bounds check of its own. Each round moves
  // on by at least 27 bytes, so the walk ends.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 27 <= file.size();) {
    starts.push_back(at);
    const std::size_t segments = static_cast<unsigned char>(file[at + 26]);
    std::size_t size = 27 + segments;
    for (std::size_t s = 0; s < segments; ++s) size += static_cast<unsigned char>(file[at + 27 + s]);
    at += size;
  }
  return starts;
}
void ResealOggPage(std::string& file, std::size_t start) {
  const std::size_t segments = static_cast<unsigned char>(file[start + 26]);
  std::size_t size = 27 + segments;
  for (std::size_t s = 0; s < segments; ++s) size += static_cast<unsigned char>(file[start + 27 + s]);
  // The checksum is defined over the page with its own field at zero, so the old value must be
  // cleared before summing.
  file.replace(start + 22, 4, 4, '\0');
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Ogg's CRC-32 starts from 0, takes bits from the high end and has no final inversion, so a
    // zlib-style CRC routine would give another value.
    sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(file[start + i])) << 24;
    for (int k = 0; k < 8; ++k) sum = (sum & 0x80000000u) ? (sum << 1) ^ 0x04C11DB7u : sum << 1;
  }
  std::string field;
  Put32(field, sum);
  file.replace(start + 22, 4, field);
}

TEST_F(AudioTest, DamagedOrForeignOggGivesAnErrorNamingTheFileAndWhatIsWrong) {
  const std::string tone = ReadFixture("tone.ogg");
  const std::vector<std::size_t> pages = OggPageStarts(tone);
  // Pages 1 and 2 are indexed below, so an unreadable or shorter fixture has to stop the test
  // here.
  ASSERT_GE(pages.size(), 3u);  // identification, comment and setup, sound

  std::string notVorbis = tone;  // the first packet names another codec
  // The replacement is six bytes long like the original, so the segment table still fits; with a
  // new checksum the page passes that test and the load gets as far as the codec name.
  notVorbis.replace(notVorbis.find("vorbis"), 6, "opus!!");
  ResealOggPage(notVorbis, pages[0]);
  std::string flipped = tone;  // a byte of the sound changed in storage
  // Left without a new checksum on purpose, as the mismatch is the fault under test. XOR with one
  // bit makes the byte differ whatever it held.
  flipped[pages.back() + 40] = static_cast<char>(flipped[pages.back() + 40] ^ 0x10);
  std::string endlessVendor = tone;  // a comment header whose vendor string is 4 GiB long
  const std::size_t comment = endlessVendor.find("\x03vorbis");
  // The packet starts with a type byte and the six letters, 7 bytes together, so the vendor length
  // is the four bytes after them; 0xffffffff claims 4294967295 bytes.
  endlessVendor.replace(comment + 7, 4, "\xff\xff\xff\xff");
  ResealOggPage(endlessVendor, pages[1]);
  std::string manyComments = tone;  // more comments than the packet has bytes
  const std::uint32_t vendor = static_cast<unsigned char>(tone[comment + 7]) | (static_cast<unsigned char>(tone[comment + 8]) << 8);
  manyComments.replace(comment + 11 + vendor, 4, "\x00\x00\x00\x40");
  ResealOggPage(manyComments, pages[1]);
  // The comment header goes on past its page (a last segment of 255 bytes), and the file ends:
  // the decoder would read the missing lengths as 4 GiB.
  std::string unfinished = tone.substr(0, pages[1]);
  const std::size_t page1 = unfinished.size();
  // The first 26 header bytes come from the real page; a segment count of 1 and that segment's
  // length, 255, follow. In Ogg a length of 255 means that the packet goes on in the next segment,
  // and here there is none.
  unfinished += tone.substr(pages[1], 26);
  unfinished += '\x01';
  unfinished += '\xff';
  std::string body = "\x03vorbis";
  Put32(body, 4);
  body += "abcd";
  // 15 bytes are filled so far: 7 of packet start, 4 of length and 4 of vendor. The zeros bring
  // the segment to the 255 bytes its table promises.
  body.resize(255, '\x00');
  unfinished += body;
  ResealOggPage(unfinished, page1);
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"bare.ogg", "OggS", "cut short in its first page"},
      {"unfinished.ogg", unfinished, "comment header is cut short"},
      {"other.ogg", notVorbis, "not an Ogg Vorbis stream"},
      {"flipped.ogg", flipped, "does not match its checksum"},
      {"vendor.ogg", endlessVendor, "comment header is damaged"},
      {"comments.ogg", manyComments, "comment header is damaged"},
      {"headers-cut.ogg", tone.substr(0, pages[2] - 1), "cut short"},
      {"text.ogg", "hello there, not a sound", "neither a RIFF WAVE nor an Ogg Vorbis file"},
  };
  for (const auto& c : cases) {
    std::string path = Write(c.name, c.bytes);
    try {
      AudioClip::Load(path);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }

  // A file cut short in its sound keeps the whole pages before the cut, as a cut WAV keeps its samples.
  // (The fixture's sound is one page: the game's menu music has several.)
  const std::string music = [] {
    std::ifstream in(RAGDASH_SOURCE_DIR "/assets/sounds/music_menu.ogg", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  const AudioClip whole = AudioClip::Load(Write("music.ogg", music));
  // Ten bytes off the end leave the last page incomplete, so its sound is lost while that of the
  // earlier pages stays: some samples, but fewer than in the whole file.
  const AudioClip cut = AudioClip::Load(Write("music-cut.ogg", music.substr(0, music.size() - 10)));
  EXPECT_GT(cut.Samples().size(), 0u);
  EXPECT_LT(cut.Samples().size(), whole.Samples().size());
}

// Asset clips are told apart by their bytes: an Ogg file and a WAV file both load by path.
TEST_F(AudioTest, AssetClipsLoadOggAndWav) {
  test::EngineHarness harness{{.assetsDir = dir.Path().string()}};
  Write("tone.ogg", ReadFixture("tone.ogg"));
  Write("click.wav", Wave(1, 1, 8000, 16, Samples16({1, 2, 3})));
  EXPECT_EQ(AudioClip::FromAsset(harness.Engine(), "tone.ogg").Samples().size(), 11025u / 4);
  EXPECT_EQ(AudioClip::FromAsset(harness.Engine(), "click.wav").Samples().size(), 3u);
  EXPECT_TRUE(harness.Log().Errors().empty());
}

// Each engine reads its own asset directory: the same path in two engines' directories gives
// each engine its own file, and the first engine's decoded clip does not stand in for the other's.
TEST_F(AudioTest, EachEngineReadsClipsFromItsOwnAssetDirectory) {
  test::TempDirectory other;
  Write("click.wav", Wave(1, 1, 8000, 16, Samples16({1, 2, 3})));
  std::ofstream(other.Path() / "click.wav", std::ios::binary) << Wave(1, 1, 8000, 16, Samples16({1, 2, 3, 4, 5}));
  test::EngineHarness first{{.assetsDir = dir.Path().string()}};
  EXPECT_EQ(AudioClip::FromAsset(first.Engine(), "click.wav").Samples().size(), 3u);
  test::EngineHarness second{{.assetsDir = other.Path().string()}};
  EXPECT_EQ(AudioClip::FromAsset(second.Engine(), "click.wav").Samples().size(), 5u);
  // Asked again after the second engine has loaded its file: a cache keyed by path alone would
  // give a wrong sample count here or for the second engine.
  EXPECT_EQ(AudioClip::FromAsset(first.Engine(), "click.wav").Samples().size(), 3u);
}

TEST(AudioOutputTest, OneClipAtATimeAndAnEmptyClipSilences) {
  test::EngineHarness harness;
  auto device = std::make_shared<NullAudioDevice>();
  harness.Engine().SetService<AudioDevice>(device);
  auto* output = harness.CreateObject("Speaker")->AddBehaviour<AudioOutput>();
  // Ten samples at 10 Hz in one channel: each clip lasts one second.
  auto clip = [](const char* name) { return AudioClip::FromSamples(name, 10, 1, std::vector<float>(10, 0)); };
  output->SetClip(clip("first"));
  output->Play();
  output->SetClip(clip("second"));
  EXPECT_EQ(device->PlayingClip(output->Voice()), "first");  // setting a clip alone changes nothing
  output->Play();
  EXPECT_EQ(device->PlayingClip(output->Voice()), "second");
  output->SetClip({});
  output->Play();
  EXPECT_FALSE(output->IsPlaying());
  // Three plays, three entries: the calls to SetClip added none, and playing the empty clip is
  // recorded as well.
  ASSERT_EQ(device->History().size(), 3u);
  EXPECT_EQ(device->History()[2].clip, "");

  output->SetClip(clip("short"));  // one second long
  output->Play();
  harness.StepSeconds(0.5);
  EXPECT_TRUE(output->IsPlaying());
  harness.StepSeconds(0.6);
  EXPECT_FALSE(output->IsPlaying());
}

TEST(AudioOutputTest, MasterVolumeIsClampedAndAHeadlessEngineGetsANullDevice) {
  test::EngineHarness harness;
  AudioDevice& device = CurrentAudioDevice();
  EXPECT_NE(dynamic_cast<NullAudioDevice*>(&device), nullptr);
  EXPECT_FLOAT_EQ(device.MasterVolume(), 1);
  // The level is held to 0..1, and a value that is not a number, which plain comparisons would let
  // through, must end at full volume.
  struct Case {
    float set, expected;
  } cases[] = {{0.3f, 0.3f}, {-1, 0}, {4, 1}, {std::nanf(""), 1}};
  for (const auto& c : cases) {
    device.SetMasterVolume(c.set);
    EXPECT_FLOAT_EQ(device.MasterVolume(), c.expected) << c.set;
  }
}

TEST(AudioOutputTest, ALoopPlaysUntilStoppedAtItsPitchAndAPausingOneIsSilentWhileTimeStands) {
  test::EngineHarness harness;
  auto device = std::make_shared<NullAudioDevice>();
  harness.Engine().SetService<AudioDevice>(device);
  auto clip = AudioClip::FromSamples("hum", 10, 1, std::vector<float>(10, 0));  // one second
  auto* loop = harness.CreateObject("Engine")->AddBehaviour<AudioOutput>();
  loop->SetClip(clip);
  loop->SetLoop(true);
  loop->SetPitch(1.5f);
  loop->SetPausesWithGame(true);
  loop->SetVolume(0.6f);
  auto* once = harness.CreateObject("Jingle")->AddBehaviour<AudioOutput>();
  once->SetClip(clip);
  once->SetPitch(2);  // twice as fast: half a second
  auto* music = harness.CreateObject("Music")->AddBehaviour<AudioOutput>();
  music->SetClip(clip);
  music->SetLoop(true);
  music->SetVolume(0.5f);
  loop->Play();
  once->Play();
  music->Play();
  ASSERT_TRUE(device->State(loop->Voice()));
  EXPECT_TRUE(device->State(loop->Voice())->loop);
  EXPECT_FLOAT_EQ(device->State(loop->Voice())->pitch, 1.5f);
  harness.StepSeconds(0.6);
  EXPECT_FALSE(once->IsPlaying()) << "a pitched one-shot ends sooner";
  // 2.6 s in total, while one round of the clip at pitch 1.5 takes 1 / 1.5, about 0.67 s.
  harness.StepSeconds(2);
  EXPECT_TRUE(loop->IsPlaying()) << "a loop outlasts its clip";
  loop->SetPitch(0.8f);
  EXPECT_FLOAT_EQ(device->State(loop->Voice())->pitch, 0.8f) << "a pitch change reaches the playing voice";

  harness.SetTimeScale(0);
  harness.Step();
  // The paused loop is muted at the device, not stopped. Its own volume is kept apart from that,
  // which is how the 0.9 set during the pause can come out after it.
  EXPECT_FLOAT_EQ(device->State(loop->Voice())->volume, 0);
  EXPECT_FLOAT_EQ(device->State(music->Voice())->volume, 0.5f) << "what does not pause plays on";
  loop->SetVolume(0.9f);  // a volume set while paused waits for the game to run
  harness.Step();
  EXPECT_FLOAT_EQ(device->State(loop->Voice())->volume, 0);
  harness.SetTimeScale(1);
  harness.Step();
  EXPECT_FLOAT_EQ(device->State(loop->Voice())->volume, 0.9f);
  loop->Stop();
  EXPECT_FALSE(loop->IsPlaying());
}

}  // namespace
}  // namespace ragdash::platform
