#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/core/time/FrameTime.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneLoad.h"
#include "platform/core/scene/SceneRegistry.h"

namespace ragdash::platform {

// Declared only: most sources that reach the engine use none of these.
class Behaviour;
template <typename T>
class BehaviourRegistry;
class FrameProfile;
class RandomSource;
class TaskRunner;
class Tween;
class TweenRunner;

// The frame scheduler and everything it runs: the loaded scene, the process-wide objects that
// survive loads, time, tasks, delayed calls, tweens, engine systems and services.
//
// One frame (Step):
//   systems' frame start -> pending scene load -> first-frame hooks -> fixed physics steps
//   (behaviour hooks, then simulation and trigger notifications) -> per-frame hooks ->
//   delayed calls -> task resumption -> tweens -> late per-frame hooks -> visibility -> drawing
//   -> destroyed objects freed.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that game code runs in (the most recently created one).
  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame of `unscaledDelta` real seconds.
  void Step(double unscaledDelta);

  FrameTime& Time() { return time_; }
  const FrameTime& Time() const { return time_; }
  RandomSource& Random() { return *random_; }

  // Scenes.
  SceneRegistry& Scenes() { return scenes_; }
  Scene& ActiveScene() { return *active_; }
  const std::string& ActiveSceneName() const { return active_->Name(); }
  // Starts loading a scene by name; it replaces the loaded scene in a later frame.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name);
  // Replaces the loaded scene now (start-up and tests). False when it could not be built.
  bool LoadSceneNow(const std::string& name);
  // Builds `builder` as the loaded scene now, under `name`.
  bool LoadSceneNow(const std::string& name, const SceneRegistry::Builder& builder);
  // Moves a root object into the scene that survives loads.
  void KeepAcrossLoads(SceneObject& object);
  Scene& PersistentScene() { return *persistent_; }
  // Every behaviour of type T in the loaded scenes (the active one, then the persistent one).
  template <typename T>
  std::vector<T*> FindBehaviours(bool includeInactive = false) const {
    auto found = active_->FindBehaviours<T>(includeInactive);
    for (T* b : persistent_->FindBehaviours<T>(includeInactive)) found.push_back(b);
    return found;
  }

  // The active and enabled behaviours of kind T that join it (see BehaviourRegistry).
  template <typename T>
  BehaviourRegistry<T>& Registry() {
    auto& slot = registries_[typeid(T)];
    if (!slot) slot = std::make_shared<BehaviourRegistry<T>>();
    return *static_cast<BehaviourRegistry<T>*>(slot.get());
  }

  // Runs `build` with hooks held back, then gives every behaviour it created its creation and
  // enable hooks, in creation order (used for scene loads and template instantiation).
  void BuildBatch(const std::function<void()>& build);

  // Screen size in pixels (the window's, or the headless default).
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);

  void AddSystem(std::shared_ptr<EngineSystem> system);
  // Added just before the first of `later` the engine has (at the end when it has none): a system
  // that feeds others, as a window's events feed the input state, runs before them in the frame.
  void AddSystemBefore(std::shared_ptr<EngineSystem> system, std::initializer_list<const EngineSystem*> later);
  template <typename T>
  T* FindSystem() const {
    for (const auto& system : systems_)
      if (auto* typed = dynamic_cast<T*>(system.get())) return typed;
    return nullptr;
  }

  // Services by interface type (preferences store, audio, ad service, ...).
  template <typename T>
  void SetService(std::shared_ptr<T> service) {
    services_[typeid(T)] = std::static_pointer_cast<void>(service);
  }
  template <typename T>
  T* Service() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The same, shared: for putting a service back after swapping it for a while.
  template <typename T>
  std::shared_ptr<T> SharedService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // Behaviours the frame walks: those of the loaded scenes, none of an unloaded one.
  std::size_t RunningBehaviourCount() const { return behaviours_.size(); }

  // Times each part of the following frames into `profile` (nullptr: stop); it must outlive that.
  void SetProfile(FrameProfile* profile) { profile_ = profile; }
  FrameProfile* Profile() const { return profile_; }

  // Whether the frames are drawn (true until told): a headless run draws nothing, so work done
  // only for the picture (wheels turning, tyre marks, dust) may be left out, never what the game
  // decides by.
  void SetDrawn(bool drawn) { drawn_ = drawn; }
  bool Drawn() const { return drawn_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Used by behaviours and tweens.
  TaskRunner& Tasks() { return *tasks_; }
  void PlayTween(const std::shared_ptr<Tween>& tween);
  TweenRunner& Tweens() { return *tweens_; }
  void ScheduleCall(Behaviour& target, std::string method, float delaySeconds);
  void CancelCalls(const Behaviour& target);

 private:
  friend class SceneObject;
  friend class Behaviour;

  struct DelayedCall {
    Ref<Behaviour> target;
    std::string method;
    double due;
  };

  // Hook plumbing used by SceneObject and Behaviour.
  void RegisterBehaviour(Behaviour& behaviour);
  void ActivateBehaviour(Behaviour& behaviour);
  void UpdateEnabledState(Behaviour& behaviour);
  void DeactivateBehaviour(Behaviour& behaviour);
  void DestroyBehaviour(Behaviour& behaviour);
  void MarkForPurge() { purgePending_ = true; }

  bool ReplaceScene(const std::string& name, const SceneRegistry::Builder& builder);
  // The end of a batch (BuildBatch, a scene build): the outermost one runs the held-back hooks;
  // an abandoned one drops them.
  void EndBatch();
  void AbandonBatch();
  void CompletePendingLoad();
  void RunFirstFrames();
  void RunPhysics();
  // Calls `call` on each started, active and enabled behaviour of `list` in creation order; those
  // whose kind turned out not to have the hook leave the list.
  template <typename F>
  void ForEachRunning(std::vector<Ref<Behaviour>>& list, std::uint8_t unused, const char* hook, F&& call);
  void RunDelayedCalls();
  void Purge();
  void PruneDeadBehaviours();

  FrameTime time_;
  std::unique_ptr<RandomSource> random_;
  SceneRegistry scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
  std::unique_ptr<TaskRunner> tasks_;
  std::unique_ptr<TweenRunner> tweens_;
  std::vector<std::shared_ptr<EngineSystem>> systems_;
  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::map<std::type_index, std::shared_ptr<void>> registries_;
  std::vector<Ref<Behaviour>> behaviours_;   // creation order
  // Those of behaviours_ that may have each per-frame hook, in the same order.
  std::vector<Ref<Behaviour>> frameHooks_;
  std::vector<Ref<Behaviour>> lateFrameHooks_;
  std::vector<Ref<Behaviour>> physicsStepHooks_;
  std::vector<Ref<Behaviour>> firstFrameQueue_;
  std::vector<DelayedCall> delayedCalls_;
  int batchDepth_ = 0;
  std::vector<Ref<Behaviour>> batchPending_;
  double physicsAccumulator_ = 0;
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;
  bool quitRequested_ = false;
  bool purgePending_ = false;
  bool drawn_ = true;
  FrameProfile* profile_ = nullptr;
  Engine* previous_ = nullptr;
};

}  // namespace ragdash::platform
