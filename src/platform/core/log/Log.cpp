/*
 * Sends each log line to the registered sinks in turn. The list is created on first use with a
 * stderr sink in it, so logging works before any set-up.
 */
#include "platform/core/log/Log.h"

#include <algorithm>

#include "platform/core/log/LogSinks.h"

namespace ragdash::platform {
namespace {

std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<StderrLogSink>()};
  return sinks;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::AddSink(std::shared_ptr<LogSink> sink) { Sinks().push_back(std::move(sink)); }

// Compares pointers, so a sink added twice loses both entries, and an unknown one changes nothing.
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& sinks = Sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() { Sinks().clear(); }

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  // A sink may add or remove sinks while writing; walk a copy.
  auto sinks = Sinks();
  // The copied pointers keep a sink removed midway alive, and it still gets this line.
  for (auto& sink : sinks) sink->Write(line);
}

}  // namespace ragdash::platform
