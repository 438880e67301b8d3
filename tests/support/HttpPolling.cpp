/*
 * Pumps an HTTP client on the calling thread, sleeping briefly between polls, with both a
 * steady-clock deadline and a round count ending the loop.
 */
#include "support/HttpPolling.h"

#include <thread>

namespace ragdash::test {

namespace {
constexpr std::chrono::milliseconds kStep{1};
}

bool PollUntilDone(platform::HttpClient& client, const platform::AsyncOperation& operation,
                   std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A limit of 10 s allows at most 10000 + 1 rounds; a limit of zero still polls once.
  for (long i = 0, most = limit / kStep + 1; i < most; ++i) {
    client.Poll();
    if (operation.IsDone()) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kStep);
  }
  return operation.IsDone();
}

void PollFor(platform::HttpClient& client, std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (long i = 0, most = duration / kStep + 1; i < most && std::chrono::steady_clock::now() < deadline; ++i) {
    client.Poll();
    std::this_thread::sleep_for(kStep);
  }
}

}  // namespace ragdash::test
