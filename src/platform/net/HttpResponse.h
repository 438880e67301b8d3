#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/HttpRequest.h"

namespace ragdash::platform {

// How one transfer ended, as its transport saw it (libcurl on the desktop, the browser's fetch),
// and the request's result from that: written once so that both clients fail and succeed alike.
struct HttpResponse {
  std::size_t limit = 0;   // the most body bytes kept
  bool overLimit = false;  // more came: the transfer stopped and the body is not kept
  int status = 0;          // the server's HTTP status
  std::string body;
  std::string error;       // why the transport got no answer; empty when it got one

  // A piece of the body as it arrives; false (and nothing kept) once it would pass the limit.
  bool Take(const char* data, std::uint64_t bytes);

  // The request's result: a body over the limit fails it whatever else came, then a transport
  // error, then the status (a non-2xx one fails it too, its body kept: an error page is text).
  void CompleteRequest(HttpRequest& request) &&;

  // The ends without an answer that every client gives.
  static HttpResponse NotWebAddress(const std::string& url);
  static HttpResponse NotStarted();
  static HttpResponse ClientShutDown();
};

}  // namespace ragdash::platform
