/*
 * Drives the game one frame at a time and carries each behaviour through its life: registered,
 * created, enabled, started, then called by the per-frame hooks until destroyed. Flags on the
 * behaviour record how far it has come, and the lists here hold Refs that read as empty once it
 * has ended, so passes skip dead entries and erase them later. Batches hold creation hooks back
 * until a whole scene or template is built. Scene replacement relies on that to end the old scene
 * between building the new one and waking it.
 */
#include "platform/core/time/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/log/Log.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/time/FrameProfile.h"
#include "platform/core/time/TaskRunner.h"
#include "platform/core/tween/Sequence.h"
#include "platform/core/tween/TweenRunner.h"

namespace ragdash::platform {
namespace {

Engine* g_current = nullptr;

// More physics steps than this in one frame are dropped, so a long stall cannot snowball.
constexpr int kMaxPhysicsStepsPerFrame = 16;
// A first-frame hook may enable behaviours that need a first frame themselves; these run in a
// further pass of the same call. The cap ends a chain that keeps feeding itself, and what is left
// stays queued for the next call.
constexpr int kMaxFirstFramePasses = 64;

}  // namespace

// The body sets g_current only after the members are built, so previous_ takes the engine that was
// current before, and the destructor can bring it back.
Engine::Engine()
    : random_(std::make_unique<RandomSource>()),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(*this, "")),
      tasks_(std::make_unique<TaskRunner>()),
      tweens_(std::make_unique<TweenRunner>()),
      previous_(g_current) {
  g_current = this;
}

Engine::~Engine() {
  // The scenes end first, while tasks, tweens and systems still exist for destroy hooks to use,
  // and this engine is still the one Current returns unless a newer one took over.
  active_->DestroyAll();
  persistent_->DestroyAll();
  tweens_->KillAll();
  active_.reset();
  persistent_.reset();
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

void Engine::AddSystem(std::shared_ptr<EngineSystem> system) { systems_.push_back(std::move(system)); }

void Engine::AddSystemBefore(std::shared_ptr<EngineSystem> system, std::initializer_list<const EngineSystem*> later) {
  // The position in systems_ decides, not the order in `later`: with systems A, B, C and later {C,
  // B}, the new one lands before B. With no match, find_if gives the end and the insert appends.
  auto at = std::find_if(systems_.begin(), systems_.end(), [&](const auto& s) {
    return std::find(later.begin(), later.end(), s.get()) != later.end();
  });
  systems_.insert(at, std::move(system));
}

// ---- behaviour hooks ----

void Engine::RegisterBehaviour(Behaviour& behaviour) {
  // Joins every hook list without knowing which hooks its kind has; ForEachRunning drops it from
  // those it turns out not to need.
  behaviours_.emplace_back(&behaviour);
  frameHooks_.push_back(behaviours_.back());
  lateFrameHooks_.push_back(behaviours_.back());
  physicsStepHooks_.push_back(behaviours_.back());
  if (batchDepth_ > 0) {
    batchPending_.emplace_back(&behaviour);
    return;
  }
  ActivateBehaviour(behaviour);
}

void Engine::ActivateBehaviour(Behaviour& behaviour) {
  if (behaviour.destroyed_ || !behaviour.object_->ActiveInHierarchy()) return;
  // Only behaviours registered during the batch are held back; one that existed before it gets its
  // hooks at once, even while the batch is open.
  if (batchDepth_ > 0 && std::find(batchPending_.begin(), batchPending_.end(), &behaviour) != batchPending_.end())
    return;  // the end of the batch runs it
  if (!behaviour.created_) {
    behaviour.created_ = true;
    GuardHook(&behaviour, "OnCreate", [&] { behaviour.OnCreate(); });
    // OnCreate may have destroyed its own behaviour, which must then not be enabled.
    if (!behaviour.IsAlive() || behaviour.destroyed_) return;
  }
  UpdateEnabledState(behaviour);
}

void Engine::UpdateEnabledState(Behaviour& behaviour) {
  bool want = behaviour.created_ && behaviour.IsActiveAndEnabled();
  if (want == behaviour.enabledHookState_) return;
  // Stored before the hooks run, so a nested call made from one of them sees no change and does
  // not repeat it.
  behaviour.enabledHookState_ = want;
  if (want) {
    // firstFrameQueued_ keeps a behaviour that is switched off and on again before its first frame
    // from being queued twice.
    if (!behaviour.started_ && !behaviour.firstFrameQueued_) {
      behaviour.firstFrameQueued_ = true;
      firstFrameQueue_.emplace_back(&behaviour);
    }
    behaviour.OnRegistration(true);
    GuardHook(&behaviour, "OnEnabled", [&] { behaviour.OnEnabled(); });
  } else {
    behaviour.OnRegistration(false);
    GuardHook(&behaviour, "OnDisabled", [&] { behaviour.OnDisabled(); });
  }
}

void Engine::DeactivateBehaviour(Behaviour& behaviour) {
  UpdateEnabledState(behaviour);
  // Tasks end with deactivation, but delayed calls stay scheduled; only DestroyBehaviour cancels
  // those.
  tasks_->StopOwnedBy(behaviour);
}

void Engine::DestroyBehaviour(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  if (behaviour.enabledHookState_) {
    behaviour.enabledHookState_ = false;
    behaviour.OnRegistration(false);
    GuardHook(&behaviour, "OnDisabled", [&] { behaviour.OnDisabled(); });
  }
  // Set before OnDestroyed, so that destroying it again from that hook returns at the top.
  behaviour.destroyed_ = true;
  tasks_->StopOwnedBy(behaviour);
  CancelCalls(behaviour);
  // A behaviour that never became active had no OnCreate, so it gets no OnDestroyed either.
  if (behaviour.created_) GuardHook(&behaviour, "OnDestroyed", [&] { behaviour.OnDestroyed(); });
  behaviour.EndLife();
}

void Engine::BuildBatch(const std::function<void()>& build) {
  ++batchDepth_;
  try {
    build();
  } catch (...) {
    AbandonBatch();
    throw;
  }
  EndBatch();
}

void Engine::EndBatch() {
  if (--batchDepth_ > 0) return;
  // Moved out first, because the hooks may open batches of their own, which fill batchPending_
  // anew. With the depth at zero and the list empty, ActivateBehaviour no longer holds these back.
  auto pending = std::move(batchPending_);
  batchPending_.clear();
  for (auto& ref : pending)
    if (Behaviour* b = ref.Get()) ActivateBehaviour(*b);
}

void Engine::AbandonBatch() {
  // When an inner batch fails inside an outer one, the list is kept, since it also holds the outer
  // one's behaviours; entries that have died are skipped at the end.
  if (--batchDepth_ == 0) batchPending_.clear();
}

// ---- scenes ----

bool Engine::ReplaceScene(const std::string& name, const SceneRegistry::Builder& builder) {
  ProfileScope scope(profile_, FrameProfile::Phase::SceneLoad);
  auto scene = std::make_unique<Scene>(*this, name);
  // Counted by hand instead of through BuildBatch, because the batch must stay open past the build
  // until the old scene is gone and active_ names the new one.
  ++batchDepth_;
  try {
    builder(*scene);
  } catch (const std::exception& e) {
    AbandonBatch();
    Log::ErrorFormat("Scene \"{0}\" could not be loaded: {1}", name, e.what());
    scene.reset();
    // The failed build had already registered its behaviours in the running lists; freeing the
    // scene left empty Refs there.
    PruneDeadBehaviours();
    return false;
  }
  // The old scene ends before the new one's creation hooks, so its static registrations are gone.
  active_->DestroyAll();
  active_ = std::move(scene);
  PruneDeadBehaviours();
  tweens_->KillAllWithDeadTargets();
  delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                     [](const DelayedCall& c) { return !c.target; }),
                      delayedCalls_.end());
  // Creation and enable hooks run here, with the new scene active. Inside an outer batch they wait
  // for that one to end.
  EndBatch();
  return true;
}

// An unloaded scene's behaviours leave the running list at once, not at some later purge: a long
// session would otherwise walk (and keep) every behaviour of every scene it ever loaded.
void Engine::PruneDeadBehaviours() {
  auto dead = [](const Ref<Behaviour>& b) { return !b; };
  std::erase_if(behaviours_, dead);
  std::erase_if(frameHooks_, dead);
  std::erase_if(lateFrameHooks_, dead);
  std::erase_if(physicsStepHooks_, dead);
  std::erase_if(firstFrameQueue_, dead);
}

bool Engine::LoadSceneNow(const std::string& name) {
  auto builder = scenes_.Find(name);
  if (!builder) {
    Log::ErrorFormat("Scene \"{0}\" is not known", name);
    return false;
  }
  return ReplaceScene(name, builder);
}

bool Engine::LoadSceneNow(const std::string& name, const SceneRegistry::Builder& builder) {
  return ReplaceScene(name, builder);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(std::string name) {
  auto load = std::make_shared<SceneLoad>(std::move(name));
  // The name is not looked up yet, so an unknown one shows only as a failed load once its turn
  // comes.
  pendingLoads_.push_back(load);
  return load;
}

void Engine::CompletePendingLoad() {
  if (pendingLoads_.empty()) return;
  // One load is completed per frame, in order of request. It leaves the queue before the build, so
  // loads requested by the new scene's hooks line up behind the others.
  auto load = pendingLoads_.front();
  pendingLoads_.erase(pendingLoads_.begin());
  for (auto& system : systems_) system->OnSceneLoading(*this);
  load->failed_ = !LoadSceneNow(load->sceneName_);
  // Set after a failure too, so that whoever waits for the load goes on; failed_ is already set by
  // then.
  load->done_ = true;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = object.Root();
  if (&root->GetScene() == persistent_.get()) return;
  // The whole hierarchy moves, even when `object` is a child deep within it. Ownership passes
  // through `owned`, and each object's scene pointer is rewritten before the persistent scene
  // adopts the root.
  auto owned = root->GetScene().ReleaseRoot(root);
  if (!owned) return;
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = persistent_.get();
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  persistent_->AdoptRoot(std::move(owned));
}

// ---- the frame ----

template <typename F>
void Engine::ForEachRunning(std::vector<Ref<Behaviour>>& list, std::uint8_t unused, const char* hook, F&& call) {
  // Behaviours that join during the pass wait for the next one.
  const std::size_t count = list.size();
  // Erasing waits until the loop is over, so that the indices hold during the pass.
  bool leaving = false;
  for (std::size_t i = 0; i < count && i < list.size(); ++i) {
    Behaviour* b = list[i].Get();
    if (!b || (b->unusedHooks_ & unused)) {
      leaving = true;
      continue;
    }
    // The enable hooks' state is the active-and-enabled state, without walking the parents.
    if (!b->started_ || !b->enabledHookState_) continue;
    GuardHook(b, hook, [&] { call(*b); });
  }
  if (leaving) std::erase_if(list, [unused](const Ref<Behaviour>& r) { return !r || (r.Get()->unusedHooks_ & unused); });
}

void Engine::RunFirstFrames() {
  for (int pass = 0; pass < kMaxFirstFramePasses && !firstFrameQueue_.empty(); ++pass) {
    auto queue = std::move(firstFrameQueue_);
    firstFrameQueue_.clear();
    for (auto& ref : queue) {
      Behaviour* b = ref.Get();
      if (!b) continue;
      b->firstFrameQueued_ = false;
      if (b->started_) continue;
      if (!b->IsActiveAndEnabled()) {
        // Cleared so that UpdateEnabledState sees a change when the behaviour is enabled again,
        // and queues it.
        b->enabledHookState_ = false;  // re-queued when it is enabled again
        b->OnRegistration(false);
        continue;
      }
      b->started_ = true;
      GuardHook(b, "OnFirstFrame", [&] { b->OnFirstFrame(); });
    }
  }
}

void Engine::RunPhysics() {
  physicsAccumulator_ += time_.deltaTime_;
  int steps = 0;
  // Time left over carries to the next frame: a frame lasting 2.5 fixed steps runs two and keeps
  // half a step. The epsilon lets a sum that rounding left just short of a step still count as
  // one.
  while (physicsAccumulator_ + FrameTime::kTimeEpsilon >= FrameTime::kFixedDeltaTime) {
    physicsAccumulator_ -= FrameTime::kFixedDeltaTime;
    // The seventeenth step is not run; the remaining time is thrown away with it.
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0;
      break;
    }
    time_.inPhysicsStep_ = true;
    ++time_.physicsSteps_;
    if (profile_) profile_->CountPhysicsStep();
    {
      ProfileScope scope(profile_, FrameProfile::Phase::PhysicsHooks);
      ForEachRunning(physicsStepHooks_, Behaviour::kNoPhysicsStep, "OnPhysicsStep", [](Behaviour& b) { b.OnPhysicsStep(); });
    }
    {
      ProfileScope scope(profile_, FrameProfile::Phase::PhysicsSimulation);
      for (auto& system : systems_) system->OnPhysicsSimulate(*this, FrameTime::kFixedDeltaTime);
    }
    time_.inPhysicsStep_ = false;
  }
  // A step granted by the epsilon can leave the remainder slightly below zero.
  if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void Engine::ScheduleCall(Behaviour& target, std::string method, float delaySeconds) {
  delayedCalls_.push_back({Ref<Behaviour>(&target), std::move(method), time_.Time() + delaySeconds});
}

void Engine::CancelCalls(const Behaviour& target) {
  // Entries are emptied, not erased, because RunDelayedCalls may be walking the list by index; it
  // erases them after its pass.
  for (auto& call : delayedCalls_)
    if (call.target.Get() == &target) call.target = nullptr;
}

void Engine::RunDelayedCalls() {
  // Calls scheduled by the methods run here wait for the next frame, even with no delay.
  std::size_t count = delayedCalls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, since a method that schedules another call can make the vector reallocate.
    DelayedCall call = delayedCalls_[i];
    Behaviour* target = call.target.Get();
    if (!target || time_.Time() + FrameTime::kTimeEpsilon < call.due) continue;
    delayedCalls_[i].target = nullptr;
    GuardHook(target, call.method.c_str(), [&] {
      if (!target->CallMethod(call.method))
        Log::ErrorFormat("{0} has no method \"{1}\" to call", target->TypeName(), call.method);
    });
  }
  std::erase_if(delayedCalls_, [](const DelayedCall& c) { return !c.target; });
}

void Engine::PlayTween(const std::shared_ptr<Tween>& tween) {
  tweens_->Add(tween, time_.FrameCount());
  // A tween without length shows its end value right away instead of at the next update; sequences
  // are left to the runner.
  if (tween->Duration() <= 0 && !dynamic_cast<Sequence*>(tween.get())) tween->ApplyEndAtOnce();
}

void Engine::Purge() {
  if (!purgePending_) return;
  purgePending_ = false;
  active_->PurgeDestroyed();
  persistent_->PurgeDestroyed();
  std::erase_if(behaviours_, [](const Ref<Behaviour>& b) { return !b; });
}

void Engine::Step(double unscaledDelta) {
  using Phase = FrameProfile::Phase;
  if (unscaledDelta < 0) unscaledDelta = 0;
  if (profile_) profile_->CountFrame();
  time_.BeginFrame(unscaledDelta);
  {
    ProfileScope scope(profile_, Phase::Input);
    for (auto& system : systems_) system->OnFrameStart(*this);
  }
  // Before the first-frame hooks, so that a new scene's behaviours start in the frame that loads
  // it.
  CompletePendingLoad();
  {
    ProfileScope scope(profile_, Phase::FirstFrameHooks);
    RunFirstFrames();
  }
  RunPhysics();
  {
    ProfileScope scope(profile_, Phase::FirstFrameHooks);
    // Run again for behaviours enabled during the physics steps; ForEachRunning skips those not
    // started, so they would otherwise miss this frame's OnFrame.
    RunFirstFrames();
  }
  {
    ProfileScope scope(profile_, Phase::FrameHooks);
    ForEachRunning(frameHooks_, Behaviour::kNoFrame, "OnFrame", [](Behaviour& b) { b.OnFrame(); });
  }
  {
    ProfileScope scope(profile_, Phase::DelayedCalls);
    RunDelayedCalls();
  }
  {
    ProfileScope scope(profile_, Phase::Tasks);
    tasks_->ResumeReady(time_.FrameCount());
  }
  {
    ProfileScope scope(profile_, Phase::Tweens);
    tweens_->Update(time_.deltaTime_, time_.unscaledDeltaTime_, time_.FrameCount());
  }
  {
    ProfileScope scope(profile_, Phase::LateHooks);
    ForEachRunning(lateFrameHooks_, Behaviour::kNoLateFrame, "OnLateFrame", [](Behaviour& b) { b.OnLateFrame(); });
  }
  {
    ProfileScope scope(profile_, Phase::Visibility);
    for (auto& system : systems_) system->OnAfterLateFrame(*this);
  }
  {
    ProfileScope scope(profile_, Phase::Drawing);
    for (auto& system : systems_) system->OnDraw(*this);
  }
  ProfileScope scope(profile_, Phase::Cleanup);
  Purge();
}

}  // namespace ragdash::platform
