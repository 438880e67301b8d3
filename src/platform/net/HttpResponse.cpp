/*
 * Gathers a body under a size limit and turns the way a transfer ended into the single Complete
 * call on its request.
 */
#include "platform/net/HttpResponse.h"

#include <utility>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

namespace {

HttpResponse Failed(std::string reason) {
  HttpResponse response;
  response.error = std::move(reason);
  return response;
}

}  // namespace

bool HttpResponse::Take(const char* data, std::uint64_t bytes) {
  // The body never grows past the limit, so the subtraction cannot wrap. With limit 10 and 8 bytes
  // held, 2 more fit exactly and 3 are refused.
  if (bytes > limit - body.size()) {
    overLimit = true;
    return false;
  }
  if (data != nullptr) body.append(data, static_cast<std::size_t>(bytes));
  return true;
}

void HttpResponse::CompleteRequest(HttpRequest& request) && {
  // Tested first because refusing a piece can also leave a transport error, and the limit is the
  // more useful reason.
  if (overLimit) {
    request.Complete(0, {}, Format("response body over the limit of {0} bytes", limit));
  } else if (!error.empty()) {
    request.Complete(0, {}, std::move(error));
  } else {
    request.Complete(status, std::move(body), {});
  }
}

HttpResponse HttpResponse::NotWebAddress(const std::string& url) {
  return Failed(Format("not an http or https address: \"{0}\"", url));
}

HttpResponse HttpResponse::NotStarted() { return Failed("the HTTP client could not start a transfer"); }

HttpResponse HttpResponse::ClientShutDown() { return Failed("cancelled: the HTTP client was shut down"); }

}  // namespace ragdash::platform
