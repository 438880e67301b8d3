#include "platform/core/log/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/log/LogSinks.h"

namespace ragdash::platform {
namespace {

using SinkList = std::vector<std::shared_ptr<LogSink>>;

// The list is replaced, never changed in place: a line takes the list as it stands (one reference
// count, not a copy of the list), and a sink may add or remove sinks while it writes.
struct SinkRegistry {
  std::mutex mutex;
  std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>(SinkList{std::make_shared<StderrLogSink>()});

  std::shared_ptr<const SinkList> Current() {
    std::lock_guard lock(mutex);
    return sinks;
  }
  template <typename Change>
  void Replace(Change change) {
    std::lock_guard lock(mutex);
    auto next = std::make_shared<SinkList>(*sinks);
    change(*next);
    sinks = std::move(next);
  }
};

SinkRegistry& Sinks() {
  static SinkRegistry registry;
  return registry;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  Sinks().Replace([&](SinkList& sinks) { sinks.push_back(std::move(sink)); });
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  Sinks().Replace([&](SinkList& sinks) { sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end()); });
}

void Log::ClearSinks() {
  Sinks().Replace([](SinkList& sinks) { sinks.clear(); });
}

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  const auto sinks = Sinks().Current();
  for (const auto& sink : *sinks) sink->Write(line);
}

}  // namespace ragdash::platform
