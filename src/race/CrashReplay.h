#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {
class RigidBody;
}

namespace ragdash {

// Keeps every racing car's pose and its driver's body parts' and wheels' and plays them back on
// request: the last `seconds` in a ring of sixty samples a second of game time as they were, and
// the lap before them in a ring of compact samples, `lapSamplesPerSecond` a second (positions as
// floats for each car and its driver's hips and to half a millimetre from those for the other
// parts, rotations to 15 bits a component, each wheel's turn about its axle kept unwrapped so a
// fast wheel does not turn back between samples), blended between samples as the recent ones are.
// The compact ring never takes more than `lapBudgetMiB`: a six-car race (90 poses, 1248 bytes a
// sample) keeps 125 s, a lap of up to two minutes, in its 3 MiB, beside the recent ring's 1.2 MiB;
// a longer lap loses its oldest part. The replay reaches back to the start of the player's lap in
// which the recording ended, at least the last whole lap's time and `seconds`, as far as the rings
// go. The race-over panel's "Watch again" hides the panel, stops the game's clock, shows the
// recording from `leadIn` before the throw, from `replayCamera` circling the player's driver at
// `playbackSpeed` under the "ReplayBanner" element, then puts every pose back as it was, starts
// the clock again and brings the panel back.
// A tap on the banner or a pause asked for meanwhile ends the playback the same way.
// The player steers the playback: pause and play, a time bar to drag, speeds of a quarter, a
// half and real time, and four views (circling, chase, trackside, and a free orbit turned by
// dragging over the replay), by touch, mouse, keys (Space, arrows, 1-3, C) and gamepad (A, X, Y,
// the stick). A view that would put a wall between the camera and the driver moves up, then in.
class CrashReplay : public platform::Behaviour {
 public:
  enum class View { Circling = 0, Chase = 1, Trackside = 2, FreeOrbit = 3 };
  static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f};

  struct Pose {
    platform::Vector3 position;
    platform::Quaternion rotation;
  };

  float seconds = 8;
  float lapSamplesPerSecond = 20;
  float lapBudgetMiB = 3;
  float playbackSpeed = 0.5f;
  // "Watch again" starts this many seconds before the throw (the last `seconds` when nobody was
  // thrown): the crash comes at once, and the bar still reaches back over the whole lap.
  float leadIn = 3;
  // An inactive object tagged "MainCamera" with a Camera: while it is switched on, it is the view.
  platform::Ref<platform::SceneObject> replayCamera;
  float orbitRadius = 6;
  float orbitHeight = 2.2f;
  float orbitDegreesPerSecond = 40;  // of replay time
  float chaseDistance = 7;
  float chaseHeight = 2.5f;
  // What the banner shows of the controls (each optional).
  platform::Ref<platform::SceneObject> timeBar;  // with a Slider, 0..1 along the recording
  platform::Ref<platform::SceneObject> timeFill;  // stretched along the bar to the time shown
  platform::Ref<platform::SceneObject> playLabel;
  platform::Ref<platform::SceneObject> speedLabel;
  platform::Ref<platform::SceneObject> viewLabel;
  platform::Ref<platform::SceneObject> clipLabel;  // says where "Save clip" put the clip
  // The clip: from `clipBefore` s of game time before the driver was thrown to `clipAfter` s
  // after (the recording's last seconds when nobody was thrown), at `clipSpeed`, `clipWidth`
  // pixels wide, `clipFramesPerSecond` frames to a second of the clip.
  float clipBefore = 1.0f;
  float clipAfter = 2.5f;
  float clipSpeed = 0.5f;
  int clipWidth = 480;
  int clipFramesPerSecond = 10;

  // "Watch again": plays the recording from `leadIn` before the throw; nothing when there is none yet.
  void WatchAgain();
  // Shows the recording at `replaySeconds` from its start and stays there (screenshots, tests).
  void Hold(float replaySeconds);
  // Ends a playback at once, as its end would.
  void StopPlayback();
  void TogglePause();
  bool IsPaused() const { return paused_; }
  // To the next of kSpeeds, round again after the last.
  void NextSpeed();
  void SetSpeed(float speed);
  // To `fraction` (0..1) of the recording; the time bar's drag.
  void Seek(float fraction);
  void NextView();
  // "Save clip": draws the clip's frames one a frame, the banner out of the way, and writes
  // them as a GIF through the engine's clip saver; the clip label says where, or why not.
  void SaveClip();
  bool IsSavingClip() const { return savingClip_; }
  // The replay times of the clip's frames.
  std::vector<float> ClipTimes() const;
  // What the last save came to: the file, or empty with LastClipError().
  const std::string& LastClip() const { return lastClip_; }
  const std::string& LastClipError() const { return lastClipError_; }
  void SetView(View view);
  View CurrentView() const { return view_; }
  // Turns the free orbit by a drag of `dx`, `dy` screen pixels (and switches to it).
  void OrbitBy(float dx, float dy);
  // Where the camera stands for `target` and the wanted place: the wanted place if the driver
  // is seen from there, else higher above the driver, else nearer.
  platform::Vector3 ClearView(platform::Vector3 target, platform::Vector3 wanted) const;

  bool IsPlaying() const { return playing_; }
  float ReplayTime() const { return static_cast<float>(at_); }
  // Game seconds the replay runs: the lap it shows.
  float Duration() const;
  // Game seconds the recent ring (every frame) holds now.
  float RecentSeconds() const;
  // Game seconds the compact ring holds now.
  float LapSeconds() const;
  std::size_t SampleCount() const { return count_; }
  std::size_t LapSampleCount() const { return lapCount_; }
  // Game seconds the compact ring can hold for the cars tracked now.
  float LapCapacitySeconds() const { return lapSamplesPerSecond > 0 ? lapCapacity_ / lapSamplesPerSecond : 0; }
  // The objects recorded, in the order of each sample's poses.
  const std::vector<platform::Ref<platform::SceneObject>>& Tracked() const { return tracked_; }
  // Memory both rings hold, in bytes; the compact ring's alone.
  std::size_t BufferBytes() const;
  std::size_t LapBufferBytes() const;
  // Takes this frame's poses into the ring: the late-frame hook's work at most sixty times a
  // second of game time (public for the benchmark).
  void RecordSample();

  static void Describe(platform::TypeBuilder<CrashReplay>& t) {
    t.Field("seconds", &CrashReplay::seconds)
        .Field("lapSamplesPerSecond", &CrashReplay::lapSamplesPerSecond)
        .Field("lapBudgetMiB", &CrashReplay::lapBudgetMiB)
        .Field("playbackSpeed", &CrashReplay::playbackSpeed)
        .Field("leadIn", &CrashReplay::leadIn)
        .Field("replayCamera", &CrashReplay::replayCamera)
        .Field("orbitRadius", &CrashReplay::orbitRadius)
        .Field("orbitHeight", &CrashReplay::orbitHeight)
        .Field("orbitDegreesPerSecond", &CrashReplay::orbitDegreesPerSecond)
        .Method("WatchAgain", &CrashReplay::WatchAgain)
        .Method("Hold", &CrashReplay::Hold)
        .Field("chaseDistance", &CrashReplay::chaseDistance)
        .Field("chaseHeight", &CrashReplay::chaseHeight)
        .Field("timeBar", &CrashReplay::timeBar)
        .Field("timeFill", &CrashReplay::timeFill)
        .Field("playLabel", &CrashReplay::playLabel)
        .Field("speedLabel", &CrashReplay::speedLabel)
        .Field("viewLabel", &CrashReplay::viewLabel)
        .Method("StopPlayback", &CrashReplay::StopPlayback)
        .Method("TogglePause", &CrashReplay::TogglePause)
        .Method("NextSpeed", &CrashReplay::NextSpeed)
        .Method("Seek", &CrashReplay::Seek)
        .Field("clipLabel", &CrashReplay::clipLabel)
        .Field("clipBefore", &CrashReplay::clipBefore)
        .Field("clipAfter", &CrashReplay::clipAfter)
        .Field("clipSpeed", &CrashReplay::clipSpeed)
        .Field("clipWidth", &CrashReplay::clipWidth)
        .Field("clipFramesPerSecond", &CrashReplay::clipFramesPerSecond)
        .Method("NextView", &CrashReplay::NextView)
        .Method("SaveClip", &CrashReplay::SaveClip);
  }

 protected:
  void OnLateFrame() override;
  void OnDestroyed() override;

 private:
  // Gathers the racing cars and their parts; a change of that set starts the buffer afresh.
  void Track();
  void Start();
  void Apply(double replayTime);
  void PlaceCamera(double replayTime);
  void ReadKeys();
  platform::Task SaveClipTask();
  void ShowControls();
  void Finish();
  std::size_t Slot(std::size_t i) const;  // the i-th oldest sample's slot
  std::size_t LapSlot(std::size_t i) const;
  // Game time the replay starts at.
  double WindowStart() const;
  // Replay time "Watch again" starts from.
  double PlaybackStart() const;
  double Newest() const;
  void WatchLaps(double now);
  void RecordLapSample(double now);
  void ApplyLap(double t);

  std::vector<platform::Ref<platform::SceneObject>> tracked_;
  std::size_t signature_ = 0;
  float sizedFor_[3] = {-1, -1, -1};  // the seconds, rate and budget the rings were made for
  // Track's lists, kept so that its check twice a second allocates nothing.
  std::vector<platform::Ref<platform::SceneObject>> found_;
  std::vector<std::uint32_t> foundAnchor_;
  std::vector<bool> foundWheel_;
  std::vector<const platform::SceneObject*> seen_;  // found_'s objects, sorted
  std::vector<platform::RigidBody*> bodies_;
  double nextTrackCheck_ = 0;
  // The ring: `capacity_` samples of `tracked_.size()` poses each.
  std::vector<Pose> poses_;
  std::vector<double> times_;
  std::size_t capacity_ = 0, head_ = 0, count_ = 0;
  double lastSampleAt_ = -1;
  // The compact ring: `lapCapacity_` samples of `lapStride_` bytes. Each tracked object's
  // position is its anchor's (the car, or the driver's hips for the driver's parts) and an
  // offset from it; an anchor's is whole.
  std::vector<std::uint8_t> lap_;
  std::vector<double> lapTimes_;
  std::size_t lapCapacity_ = 0, lapHead_ = 0, lapCount_ = 0, lapStride_ = 0, spinsAt_ = 0;
  std::vector<std::uint32_t> anchor_, offset_;
  std::vector<std::int32_t> wheel_;  // each tracked object's slot among the wheels, or -1
  std::vector<float> spin_;          // each wheel's turn about its axle so far, radians
  std::vector<platform::Quaternion> wheelWas_;
  double lastLapSampleAt_ = -1;
  // The player's laps (game time): when the one under way began and how long the last whole one took.
  double lapStart_ = -1, lastLap_ = -1;
  int lapsSeen_ = 0;  // the race's lap then

  bool playing_ = false;
  bool holding_ = false;
  bool paused_ = false;
  View view_ = View::Circling;
  float orbitYaw_ = 0, orbitPitch_ = 20;  // degrees, the free orbit's
  platform::Vector3 tracksideAt_;
  bool tracksidePlaced_ = false;
  double thrownAt_ = -1;  // game time the player's driver was thrown, while the ring holds it
  bool savingClip_ = false;
  std::string lastClip_, lastClipError_;
  double at_ = 0;
  float timeScaleBefore_ = 1;
  std::vector<Pose> live_;  // the poses when playback began, put back at its end
  platform::Ref<platform::Behaviour> mainCamera_;
};

}  // namespace ragdash
