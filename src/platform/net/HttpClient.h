#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/time/EngineSystem.h"
#include "platform/net/HttpRequest.h"

namespace ragdash::platform {

// Limits of every request. A timeout or limit of 0 or less means the default, never "none".
struct HttpSettings {
  long connectTimeoutMs = 5000;
  // The whole transfer, connection included: a server that stalls ends as a failed request.
  long totalTimeoutMs = 15000;
  std::size_t maxBodyBytes = 8 * 1024 * 1024;
  long maxRedirects = 5;

  // These settings with every unset or impossible limit replaced by its default: a transport may
  // read 0 as "no limit", and a request must never hang forever.
  HttpSettings WithDefaultsForUnset() const {
    const HttpSettings defaults;
    HttpSettings s = *this;
    if (s.connectTimeoutMs <= 0) s.connectTimeoutMs = defaults.connectTimeoutMs;
    if (s.totalTimeoutMs <= 0) s.totalTimeoutMs = defaults.totalTimeoutMs;
    if (s.maxBodyBytes == 0) s.maxBodyBytes = defaults.maxBodyBytes;
    if (s.maxRedirects < 0) s.maxRedirects = 0;
    return s;
  }
};

// HTTP GET over libcurl's multi interface. Nothing blocks: Poll(), once per frame, advances
// every transfer as far as the sockets allow and completes the finished requests.
// Only http and https addresses are fetched.
class HttpClient : public EngineSystem {
 public:
  explicit HttpClient(HttpSettings settings = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  const HttpSettings& Settings() const { return settings_; }

  // Starts a GET. A request the caller drops is cancelled at the next Poll(). A request
  // that cannot start (bad address, other scheme) is returned already done and failed.
  std::shared_ptr<HttpRequest> Get(const std::string& url);

  void Poll();
  // Transfers still running, dropped ones not yet reaped included.
  std::size_t ActiveCount() const;

  void OnFrameStart(Engine&) override { Poll(); }

 private:
  struct Transfer;
  void Finish(Transfer& transfer, int curlCode);
  void Remove(Transfer& transfer);

  HttpSettings settings_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace ragdash::platform
