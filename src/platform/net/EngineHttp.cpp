/*
 * Looks for an HttpClient among the engine's systems and adds one if there is none, so later calls
 * share it.
 */
#include "platform/net/EngineHttp.h"

#include <memory>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

HttpClient& EngineHttp::Client(Engine& engine) {
  if (HttpClient* client = engine.FindSystem<HttpClient>()) return *client;
  auto client = std::make_shared<HttpClient>();
  engine.AddSystem(client);
  return *client;
}

}  // namespace ragdash::platform
