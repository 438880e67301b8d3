#pragma once

#include <cstddef>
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

// Keeps the last `seconds` of every racing car's pose and its driver's body parts' and wheels'
// in a ring buffer, sixty samples a second of game time, and plays them back on request: the
// race-over panel's "Watch again" hides the panel, stops the game's clock, shows the recording
// from `replayCamera` circling the player's driver at `playbackSpeed` under the "ReplayBanner"
// element, then puts every pose back as it was, starts the clock again and brings the panel back.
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
  float playbackSpeed = 0.5f;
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

  // "Watch again": plays the recording from its start; nothing when there is none yet.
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
  // Game seconds the buffer holds now.
  float Duration() const;
  std::size_t SampleCount() const { return count_; }
  // The objects recorded, in the order of each sample's poses.
  const std::vector<platform::Ref<platform::SceneObject>>& Tracked() const { return tracked_; }
  // Memory the ring buffer holds, in bytes.
  std::size_t BufferBytes() const;
  // Takes this frame's poses into the ring: the late-frame hook's work at most sixty times a
  // second of game time (public for the benchmark).
  void RecordSample();

  static void Describe(platform::TypeBuilder<CrashReplay>& t) {
    t.Field("seconds", &CrashReplay::seconds)
        .Field("playbackSpeed", &CrashReplay::playbackSpeed)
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

  std::vector<platform::Ref<platform::SceneObject>> tracked_;
  std::size_t signature_ = 0;
  // Track's lists, kept so that its check twice a second allocates nothing.
  std::vector<platform::Ref<platform::SceneObject>> found_;
  std::vector<const platform::SceneObject*> seen_;  // found_'s objects, sorted
  std::vector<platform::RigidBody*> bodies_;
  double nextTrackCheck_ = 0;
  // The ring: `capacity_` samples of `tracked_.size()` poses each.
  std::vector<Pose> poses_;
  std::vector<double> times_;
  std::size_t capacity_ = 0, head_ = 0, count_ = 0;
  double lastSampleAt_ = -1;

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
