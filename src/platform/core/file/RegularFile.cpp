/*
 * Names what stands at a path from its stat mode, and opens a file for appending only when it is
 * regular. The open comes first and the check follows on the descriptor, so the verdict is about
 * the very file opened. After a failed open, NotRegular only helps word the problem.
 */
#include "platform/core/file/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ragdash::platform {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

}  // namespace

std::string RegularFile::NotRegular(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return KindOf(info.st_mode);
}

std::FILE* RegularFile::OpenForAppending(const std::filesystem::path& path, std::string& problem) {
  // Non-blocking, so that a FIFO there does not hold the open up; checked before any write.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Saved first, because the stat inside NotRegular can overwrite errno.
    const int openError = errno;
    const std::string kind = NotRegular(path);
    problem = kind.empty() ? std::strerror(openError) : "it is " + kind + ", not a regular file";
    return nullptr;
  }
  struct stat info {};
  // A FIFO that already has a reader opens without error, so a successful open proves nothing yet.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "it is " + KindOf(info.st_mode) + ", not a regular file";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "a");
  if (file == nullptr) {
    problem = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace ragdash::platform
