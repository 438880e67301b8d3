/*
 * Builds an engine whose HTTP client, advert service, settings, system services and preferences
 * are installed by the constructor, so they are there before a scene is loaded. The stepping
 * helpers run a frame and then sleep for a millisecond, which gives background downloads real time
 * to finish between frames. A search over seeds lets a test choose the first two random draws.
 */
#include "AdsWorld.h"

#include "platform/media/PictureDecoding.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <thread>

#include "ads/RegisterAdsTypes.h"
#include "data/DataManager.h"
#include "platform/RegisterPlatformTypes.h"
#include "platform/core/math/RandomSource.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::test {

AdsWorld::AdsWorld() {
  platform::RegisterPlatformTypes();
  RegisterAdsTypes();
  platform::HttpSettings http;
  http.connectTimeoutMs = 1000;
  http.totalTimeoutMs = kTotalTimeoutMs;
  http.maxBodyBytes = kMaxBodyBytes;
  http_ = std::make_shared<platform::HttpClient>(http);
  Engine().AddSystem(http_);

  platform::AdServiceSettings adSettings;
  adSettings.defaults.seconds = 0.5f;
  ads_ = platform::LocalAdService::Install(Engine(), adSettings);

  settings_ = std::make_shared<platform::ServiceSettings>();
  settings_->url = DocumentUrl();
  settings_->applicationId = kOwnIdentifier;
  Engine().SetService<platform::ServiceSettings>(settings_);
  system_ = std::make_shared<platform::HeadlessSystemServices>(settings_->applicationId);
  Engine().SetService<platform::SystemServices>(system_);

  store_ = std::make_shared<platform::MemoryPreferencesStore>();
  Engine().SetService<platform::PreferencesStore>(store_);
}

AdsWorld::~AdsWorld() = default;

void AdsWorld::LoadScene(const std::function<void(platform::Scene&)>& build) {
  harness_.LoadScene([&](platform::Scene& scene) {
    frames_ = scene.CreateObject("Frames")->AddBehaviour<FrameCounter>();
    build(scene);
  });
}

bool AdsWorld::StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so a goal reached in the last step still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    harness_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool AdsWorld::Settle(std::chrono::milliseconds limit) {
  int quietFrames = 0;
  return StepUntil(
      [&] {
        const bool busy = http_->ActiveCount() > 0 || platform::PictureDecoding::InFlight() > 0;
        // One idle frame is not enough, since a finished download may lead to more work a moment
        // later. Six idle checks in a row are needed, and any activity starts the count again.
        quietFrames = busy ? 0 : quietFrames + 1;
        return quietFrames > 5;
      },
      limit);
}

void AdsWorld::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    harness_.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::uint32_t AdsWorld::SeedFor(int firstDraw, int secondDraw) {
  // One pass finds a seed for every pair of draws; the search is slow enough to do only once.
  static const std::map<std::pair<int, int>, std::uint32_t> seeds = [] {
    std::map<std::pair<int, int>, std::uint32_t> found;
    // Ends when all 10,000 pairs are found, or gives up near two million seeds so that it cannot
    // run on without end.
    for (std::uint32_t seed = 1; found.size() < 100 * 100 && seed < 2'000'000; ++seed) {
      platform::RandomSource random(seed);
      const int first = random.Range(0, 100);
      const int second = random.Range(0, 100);
      // An existing entry is left alone, so each pair keeps the lowest seed that gives it.
      found.emplace(std::pair{first, second}, seed);
    }
    return found;
  }();
  auto it = seeds.find({firstDraw, secondDraw});
  if (it == seeds.end()) throw std::runtime_error("no seed gives those draws");
  return it->second;
}

}  // namespace ragdash::test
