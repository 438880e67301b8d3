/*
 * Runs an httplib server on its own thread and answers GETs from a table that tests may change
 * while it runs. The table, the hit counts and the stop flag share one mutex. Delays wait on a
 * condition variable tied to that mutex, so the destructor can wake them before it stops the
 * server and joins the thread.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace ragdash::test {

struct LocalHttpServer::State {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  std::map<std::string, Reply> replies;
  std::map<std::string, int> hits;

  void Answer(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    {
      std::unique_lock lock(mutex);
      // Counted before the lookup and the delay, so unknown paths and requests still waiting are
      // included.
      ++hits[request.path];
      auto it = replies.find(request.path);
      if (it == replies.end()) {
        response.status = 404;
        response.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
        return;
      }
      // Works on a copy, so the reply can be sent without the lock and a later Serve does not
      // change it midway.
      reply = it->second;
      if (reply.delay.count() > 0) {
        // The wait releases the mutex, so other requests and Serve carry on meanwhile; the
        // predicate ignores spurious wake-ups.
        stopping.wait_for(lock, reply.delay, [&] { return stopped; });
        if (stopped) return;
      }
    }
    response.status = reply.status;
    if (!reply.location.empty()) response.set_header("Location", reply.location);
    if (!reply.chunked) {
      response.set_content(reply.body, reply.contentType);
      return;
    }
    // The provider runs after this method has returned, so it shares ownership of the body instead
    // of referring to the local reply.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    // At least one byte per piece, or the offset would never advance.
    const std::size_t piece = std::max<std::size_t>(reply.pieceBytes, 1);
    const auto pause = reply.pieceDelay;
    // With 150000 bytes and 65536-byte pieces, the offsets are 0, 65536 and 131072, the last piece
    // being 18928 bytes; the call at offset 150000 ends the stream.
    response.set_chunked_content_provider(
        reply.contentType, [this, body, piece, pause](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= body->size()) {
            sink.done();
            return true;
          }
          if (offset > 0 && pause.count() > 0) {
            std::unique_lock lock(mutex);
            // Returning false aborts the transfer when the server is stopping.
            if (stopping.wait_for(lock, pause, [&] { return stopped; })) return false;
          }
          return sink.write(body->data() + offset, std::min(piece, body->size() - offset));
        });
  }
};

LocalHttpServer::LocalHttpServer() : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.server.Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
    state.Answer(request, response);
  });
  // Binding here, before the thread starts, makes the port known to Url at once and lets a failure
  // throw with no thread to join.
  port_ = state.server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LocalHttpServer: cannot bind to 127.0.0.1");
  state.thread = std::thread([&state] { state.server.listen_after_bind(); });
  // stop() only works on a running server, so the destructor must not race the start.
  for (int i = 0; i < 5000 && !state.server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LocalHttpServer::~LocalHttpServer() {
  {
    // Set under the mutex so that a handler cannot miss the change between testing the flag and
    // going to sleep.
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  state_->stopping.notify_all();
  while (state_->thread.joinable() && !state_->server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalHttpServer::Serve(const std::string& path, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies[path] = std::move(reply);
}

void LocalHttpServer::ServeText(const std::string& path, std::string text, std::string contentType, int status) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(text);
  reply.contentType = std::move(contentType);
  Serve(path, std::move(reply));
}

void LocalHttpServer::ServeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                 std::string contentType) {
  Reply reply;
  reply.body.assign(bytes.begin(), bytes.end());
  reply.contentType = std::move(contentType);
  Serve(path, std::move(reply));
}

int LocalHttpServer::Hits(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->hits.find(path);
  return it != state_->hits.end() ? it->second : 0;
}

std::string LocalHttpServer::RefusingUrl(std::string_view path) {
  // Take a free port from the system and give it back unlistened.
  int port = 0;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd >= 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose; getsockname then reads the choice back in network byte
    // order.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    ::close(fd);
  }
  if (port == 0) throw std::runtime_error("LocalHttpServer: no free port");
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace ragdash::test
