#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ragdash::platform {

// Where saved data lives: the directory given on the command line (--data-dir), else
// $XDG_DATA_HOME/ragdash, else ~/.local/share/ragdash.
class DataDirectory {
 public:
  // The environment variables the choice depends on; empty means unset.
  struct Environment {
    std::string xdgDataHome;
    std::string home;
    static Environment OfProcess();
  };

  // Names the directory without touching the disk. An empty explicit path counts as not given.
  static DataDirectory Choose(std::string_view explicitPath, const Environment& environment);
  // Names the directory and creates it when missing.
  static DataDirectory Prepare(std::string_view explicitPath, const Environment& environment);
  static DataDirectory Prepare(std::string_view explicitPath) {
    return Prepare(explicitPath, Environment::OfProcess());
  }

  bool IsValid() const { return error_.empty(); }
  // Empty when the directory could not be named.
  const std::filesystem::path& Path() const { return path_; }
  // Why the directory cannot be used; empty when it can.
  const std::string& Error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace ragdash::platform
