#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/log/Log.h"

namespace ragdash::platform {

// Appends lines to a file that never grows past `maxBytes`: when a line would take it there,
// the file becomes <path>.1 (the old <path>.1 becomes <path>.2, and so on up to `keep` old
// generations; the oldest goes) and a fresh file starts. Flushed after every line.
class RotatingFileLogSink : public LogSink {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;
  static constexpr int kDefaultKeep = 2;

  explicit RotatingFileLogSink(std::string path, std::uintmax_t maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);
  ~RotatingFileLogSink() override;
  RotatingFileLogSink(const RotatingFileLogSink&) = delete;
  RotatingFileLogSink& operator=(const RotatingFileLogSink&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Why the file is not open (a FIFO in its place, say); empty when it is.
  const std::string& Problem() const { return problem_; }
  void Write(const LogLine& line) override;

 private:
  void Open();
  void Rotate();

  std::string path_;
  std::uintmax_t maxBytes_;
  int keep_;
  std::FILE* file_ = nullptr;
  std::uintmax_t size_ = 0;
  std::string problem_;
};

}  // namespace ragdash::platform
