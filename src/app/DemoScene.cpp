/*
 * Adds one object whose behaviour starts a tween and a coroutine on its first frame, then logs the
 * scale from its per-frame call.
 */
#include "app/DemoScene.h"

#include "platform/core/scene/Behaviour.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/time/Task.h"
#include "platform/core/tween/Tweens.h"

namespace ragdash::app {
namespace {

using namespace platform;

class DemoMarker : public Behaviour {
 protected:
  void OnFirstFrame() override {
    Log::Info("demo: first frame");
    Tweens::Scale(Object(), 2.0f, 0.1f)->OnComplete([] { Log::Info("demo: tween done"); });
    StartTask(Announce());
  }
  void OnFrame() override {
    // Taken from the total time rather than added up per frame, so the frame rate doesn't alter
    // the speed: 0.5 s gives 45 degrees.
    GetTransform().SetLocalEulerAngles({0, static_cast<float>(Time().Time() * 90.0), 0});
    Log::InfoFormat("demo: frame {0}, time {1:.3f} s, scale {2:.3f}", Time().FrameCount(), Time().Time(),
                    GetTransform().LocalScale().x);
  }

 private:
  Task Announce() {
    // Suspends this coroutine alone, for half the tween's 0.1 s.
    co_await WaitSeconds(0.05f);
    Log::Info("demo: task resumed after 0.05 s");
  }
};

}  // namespace

void BuildDemoScene(Scene& scene) { scene.CreateObject("Marker")->AddBehaviour<DemoMarker>(); }

}  // namespace ragdash::app
