#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log/TextFormat.h"

namespace ragdash::platform {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Where log lines go. Sinks are called on the main thread, in the order they were added.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// The diagnostic log: information and error lines, written to every registered sink.
class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);

  // A line with values: the pattern's placeholders ("{0}") filled in as Format does.
  template <typename... Args>
  static void InfoFormat(std::string_view pattern, const Args&... args) {
    Info(Format(pattern, args...));
  }
  template <typename... Args>
  static void ErrorFormat(std::string_view pattern, const Args&... args) {
    Error(Format(pattern, args...));
  }

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Drops every sink, the default stderr one included.
  static void ClearSinks();

 private:
  static void Write(LogLevel level, std::string_view text);
};

}  // namespace ragdash::platform
