/*
 * Makes a path unwritable until Release or destruction. It tries the Linux immutable flag first,
 * which binds root as well, and otherwise removes the write permission bits. The member how_
 * records which method took effect, so that Release undoes that one alone.
 */
#include "support/ReadOnlyPath.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ragdash::test {
namespace {

// Sets or clears the immutable flag; empty on success, else the reason.
std::string SetImmutable(const std::filesystem::path& path, bool on) {
  // Non-blocking, so that opening a FIFO cannot hang.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  int flags = 0;
  std::string error;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    error = std::strerror(errno);
  } else {
    // The set call replaces the whole flag word, so the flags just read are kept and one bit is
    // changed.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = std::strerror(errno);
  }
  ::close(fd);
  return error;
}

}  // namespace

ReadOnlyPath::ReadOnlyPath(std::filesystem::path path) : path_(std::move(path)) {
  std::string error = SetImmutable(path_, true);
  if (error.empty()) {
    how_ = How::ImmutableFlag;
    return;
  }
  // The reason stays set even when the permission fallback then succeeds.
  reason_ = "cannot set the immutable flag on " + path_.string() + " (" + error + ")";
  if (::geteuid() == 0) {
    reason_ += "; permission bits do not stop root";
    return;
  }
  std::error_code code;
  // Saved before the write bits go, so Release can restore the exact mode.
  previous_ = std::filesystem::status(path_, code).permissions();
  std::filesystem::permissions(path_, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove, code);
  if (!code) how_ = How::Permissions;
}

ReadOnlyPath::~ReadOnlyPath() { Release(); }

void ReadOnlyPath::Release() {
  if (how_ == How::ImmutableFlag) SetImmutable(path_, false);
  if (how_ == How::Permissions) {
    std::error_code code;
    std::filesystem::permissions(path_, previous_, code);
  }
  // Makes a second call, such as the destructor's after an explicit Release, do nothing.
  how_ = How::None;
}

}  // namespace ragdash::test
