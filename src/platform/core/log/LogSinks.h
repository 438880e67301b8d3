#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log/Log.h"

namespace ragdash::platform {

// Writes "[info] text" / "[error] text" to standard error.
class StderrLogSink : public LogSink {
 public:
  void Write(const LogLine& line) override;
};

// Appends lines to a file; the file is opened once and flushed after every line.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  void Write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
};

// Keeps every line in memory, for tests.
class CaptureLogSink : public LogSink {
 public:
  void Write(const LogLine& line) override { lines_.push_back(line); }
  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const;
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace ragdash::platform
