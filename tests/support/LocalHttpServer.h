#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ragdash::test {

// A real HTTP server on 127.0.0.1 and an ephemeral port, run by a background thread, that
// answers GETs from a table of replies by path. Unknown paths get a 404 HTML page. It stops
// in its destructor, cutting delayed replies short.
class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    // Wait this long before answering (for timeouts).
    std::chrono::milliseconds delay{0};
    // Stream the body without a Content-Length, in pieces of pieceBytes, pausing pieceDelay
    // before each piece after the first (a trickling server).
    bool chunked = false;
    std::size_t pieceBytes = 64 * 1024;
    std::chrono::milliseconds pieceDelay{0};
    // Sent as the Location header (for redirects).
    std::string location;
  };

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>"; path starts with '/'.
  std::string Url(std::string_view path) const;

  void Serve(const std::string& path, Reply reply);
  void ServeText(const std::string& path, std::string text, std::string contentType = "application/json",
                 int status = 200);
  void ServeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string contentType = "application/octet-stream");
  // How many requests arrived for path.
  int Hits(const std::string& path) const;

  // An address on 127.0.0.1 where nothing listens: connecting to it is refused.
  static std::string RefusingUrl(std::string_view path);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int port_ = 0;
};

}  // namespace ragdash::test
