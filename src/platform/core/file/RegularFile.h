#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace ragdash::platform {

// The game's own files (saved data, settings, its log) are regular files. Whatever else stands at
// such a path (a FIFO, a device, a socket) is named and left alone instead of opened: opening or
// reading a FIFO waits for a writer that never comes.
class RegularFile {
 public:
  // Empty when `path` (followed through links) is a regular file or nothing; else what it is, as
  // "a FIFO (named pipe)", "a directory", "a character device".
  static std::string NotRegular(const std::filesystem::path& path);
  // Opens `path` for appending, created when missing, without ever waiting on what it finds;
  // nullptr with `problem` set when it is not a regular file or cannot be opened.
  static std::FILE* OpenForAppending(const std::filesystem::path& path, std::string& problem);
};

}  // namespace ragdash::platform
