/*
 * Reads, replaces and sets aside files below one root directory. Each disk method builds its full
 * path through PathOf and clears `problem` first, so any text left there comes from that call.
 * Nothing is remembered between calls, so they need no particular order.
 */
#include "platform/system/DataFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/file/RegularFile.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/LocalTimestamp.h"

namespace ragdash::platform {

std::optional<std::string> DataFiles::Read(std::string_view relative, std::string& problem) const {
  problem.clear();
  const std::filesystem::path path = PathOf(relative);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  // Checked before the size and the open: file_size fails on a directory, and opening a FIFO would
  // wait for a writer.
  if (std::string what = RegularFile::NotRegular(path); !what.empty()) {
    problem = "it is " + what + ", not a file";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  // The limit itself still passes: 8388608 bytes are read, 8388609 are refused before any are
  // loaded.
  if (size > kLargestFile) {
    problem = "it holds " + std::to_string(size) + " bytes, more than the game ever writes";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "it cannot be opened for reading";
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "it could not be read to its end";
    return std::nullopt;
  }
  return bytes;
}

bool DataFiles::Write(std::string_view relative, std::string_view bytes, std::string& problem) const {
  problem.clear();
  const std::filesystem::path path = PathOf(relative);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    problem = "its folder cannot be made: " + error.message();
    return false;
  }
  // Kept in the target's own folder, so the rename need not cross file systems.
  const std::filesystem::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out so that a full disk shows in the stream's state while the old file
    // is still untouched.
    out.flush();
    if (!out) {
      problem = "it cannot be written";
      out.close();
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    problem = "it cannot replace the old file: " + error.message();
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::filesystem::path DataFiles::MoveAside(std::string_view relative, std::string& problem) const {
  problem.clear();
  const std::filesystem::path path = PathOf(relative);
  const std::string base = path.string() + ".broken-" + LocalTimestamp();
  std::filesystem::path aside = base;
  std::error_code error;
  // A rename can replace an existing file, so a free name is sought first. If exists itself fails
  // it returns false, which ends the loop.
  for (int n = 2; std::filesystem::exists(aside, error); ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(path, aside, error);
  if (error) {
    problem = error.message();
    return {};
  }
  return aside;
}

DataFiles* DataFiles::Of(Engine& engine) { return engine.Service<DataFiles>(); }

}  // namespace ragdash::platform
