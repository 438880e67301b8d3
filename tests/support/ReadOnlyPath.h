#pragma once

#include <filesystem>
#include <string>

namespace ragdash::test {

// Makes a file or directory refuse writes for the life of the object, in a way that holds for root
// too: the file system's immutable flag (nothing can be written, created, renamed or removed in
// it). Without the right to set that flag, a process that is not root falls back to taking away
// the write permission bits. Holds() is false when neither works; Reason() says why.
class ReadOnlyPath {
 public:
  explicit ReadOnlyPath(std::filesystem::path path);
  ~ReadOnlyPath();
  ReadOnlyPath(const ReadOnlyPath&) = delete;
  ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

  bool Holds() const { return how_ != How::None; }
  const std::string& Reason() const { return reason_; }
  // Writable again, as the disk would be once it has room or is mounted read-write.
  void Release();

 private:
  enum class How { None, ImmutableFlag, Permissions };
  std::filesystem::path path_;
  How how_ = How::None;
  std::filesystem::perms previous_{};
  std::string reason_;
};

}  // namespace ragdash::test
