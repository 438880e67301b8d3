#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/LocalAdService.h"
#include "platform/core/scene/Behaviour.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/MemoryPreferencesStore.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "support/EngineHarness.h"
#include "support/LocalHttpServer.h"

namespace ragdash::test {

// Counts the frames the loop ran, to show that waiting for the network never stalls it.
class FrameCounter : public platform::Behaviour {
 public:
  int frames = 0;

 protected:
  void OnFrame() override { ++frames; }
};

// An engine with everything the advert code reaches: a real local HTTP server, the engine's
// HTTP client with short limits, the stand-in ad service, headless system services, settings
// pointing at the server, and a saved-data store of its own.
class AdsWorld {
 public:
  static constexpr const char* kDocumentPath = "/FOLDER_NAME/data.json";
  static constexpr const char* kOwnIdentifier = "com.ragdash.game";
  static constexpr long kTotalTimeoutMs = 400;
  static constexpr std::size_t kMaxBodyBytes = 4096;

  AdsWorld();
  ~AdsWorld();

  EngineHarness& Harness() { return harness_; }
  platform::Engine& Engine() { return harness_.Engine(); }
  LocalHttpServer& Server() { return server_; }
  // A second server, for addresses that fail in their own way.
  LocalHttpServer& OtherServer() { return other_; }
  platform::HttpClient& Http() { return *http_; }
  platform::LocalAdService& Ads() { return *ads_; }
  platform::HeadlessSystemServices& System() { return *system_; }
  const platform::ServiceSettings& Settings() const { return *settings_; }
  platform::MemoryPreferencesStore& Store() { return *store_; }
  std::string DocumentUrl() const { return server_.Url(kDocumentPath); }
  FrameCounter& Frames() { return *frames_; }

  void ServeDocument(const std::string& json) { server_.ServeText(kDocumentPath, json); }

  // Builds the scene (a frame counter is added to it) and runs its creation hooks.
  void LoadScene(const std::function<void(platform::Scene&)>& build);

  // Steps frames, pausing a millisecond of wall time between them so that the network can
  // answer, until `done` holds; false when the wall-time limit ran out first.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Steps until every transfer has ended and none starts again for a few frames.
  bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Steps `frames` frames, a millisecond apart.
  void StepFrames(int frames);

  // A seed after which the first two draws of 0..99 are these.
  static std::uint32_t SeedFor(int firstDraw, int secondDraw);

 private:
  // The servers outlive the engine: its client's kept-alive connections close first, so a
  // server stops at once instead of waiting them out.
  LocalHttpServer server_;
  LocalHttpServer other_;
  EngineHarness harness_;
  std::shared_ptr<platform::HttpClient> http_;
  std::shared_ptr<platform::LocalAdService> ads_;
  std::shared_ptr<platform::HeadlessSystemServices> system_;
  std::shared_ptr<platform::ServiceSettings> settings_;
  std::shared_ptr<platform::MemoryPreferencesStore> store_;
  FrameCounter* frames_ = nullptr;
};

}  // namespace ragdash::test
