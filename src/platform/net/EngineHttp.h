#pragma once

#include "platform/net/HttpClient.h"

namespace ragdash::platform {

class Engine;

// The engine's one HTTP client, polled by the frame loop.
class EngineHttp {
 public:
  // The client already added to the engine, else a new one with default settings, added now.
  static HttpClient& Client(Engine& engine);
};

}  // namespace ragdash::platform
