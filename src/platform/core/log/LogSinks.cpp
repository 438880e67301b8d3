/*
 * Writes log lines to stderr, to a file, or into memory for later queries. The two stream sinks
 * share one line format; the capturing one hands out copies of the texts, which stay valid after
 * Clear().
 */
#include "platform/core/log/LogSinks.h"

#include <algorithm>

namespace ragdash::platform {
namespace {

const char* LevelName(LogLevel level) { return level == LogLevel::Error ? "error" : "info"; }

}  // namespace

void StderrLogSink::Write(const LogLine& line) {
  std::fprintf(stderr, "[%s] %s\n", LevelName(line.level), line.text.c_str());
}

// Append mode keeps what the file already holds. If opening fails, the pointer is null and Write
// drops its lines silently.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::Write(const LogLine& line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", LevelName(line.level), line.text.c_str());
  std::fflush(file_);
}

std::vector<std::string> CaptureLogSink::Texts() const {
  std::vector<std::string> texts;
  for (const auto& line : lines_) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> CaptureLogSink::Errors() const {
  std::vector<std::string> texts;
  for (const auto& line : lines_)
    if (line.level == LogLevel::Error) texts.push_back(line.text);
  return texts;
}

// An empty text matches any line, yet the result is still false when nothing was captured.
bool CaptureLogSink::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

}  // namespace ragdash::platform
