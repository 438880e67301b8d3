#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/system/SystemServices.h"

namespace ragdash::platform {

// Without a display nothing can be opened: an address is logged ("Open URL: ...") and kept, as
// are the buzzes asked for and whether the screen is to stay on.
class HeadlessSystemServices : public SystemServices {
 public:
  explicit HeadlessSystemServices(std::string applicationIdentifier)
      : applicationIdentifier_(std::move(applicationIdentifier)) {}

  std::string ApplicationIdentifier() const override { return applicationIdentifier_; }
  // Addresses that were opened, oldest first.
  const std::vector<std::string>& OpenedUrls() const { return opened_; }
  void Vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
  // The buzzes' lengths in milliseconds, oldest first.
  const std::vector<int>& Vibrations() const { return vibrations_; }
  void KeepScreenAwake(bool awake) override { screenAwake_ = awake; }
  bool ScreenKeptAwake() const { return screenAwake_; }

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::string applicationIdentifier_;
  std::vector<std::string> opened_;
  std::vector<int> vibrations_;
  bool screenAwake_ = false;
};

}  // namespace ragdash::platform
