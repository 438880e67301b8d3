#pragma once

#include <chrono>

#include "platform/core/time/AsyncOperation.h"
#include "platform/net/HttpClient.h"

namespace ragdash::test {

// Drives the client as frames would: Poll(), a short sleep, again, until the operation is
// done or the limit runs out. True when it is done.
bool PollUntilDone(platform::HttpClient& client, const platform::AsyncOperation& operation,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));

// Polls for about the given time whatever happens (to let a transfer run on).
void PollFor(platform::HttpClient& client, std::chrono::milliseconds duration);

}  // namespace ragdash::test
