#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/system/SystemServices.h"

namespace ragdash::platform {

// Without a display nothing can be opened: an address is logged ("Open URL: ...") and kept.
class HeadlessSystemServices : public SystemServices {
 public:
  explicit HeadlessSystemServices(std::string applicationIdentifier)
      : applicationIdentifier_(std::move(applicationIdentifier)) {}

  std::string ApplicationIdentifier() const override { return applicationIdentifier_; }
  // Addresses that were opened, oldest first.
  const std::vector<std::string>& OpenedUrls() const { return opened_; }

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::string applicationIdentifier_;
  std::vector<std::string> opened_;
};

}  // namespace ragdash::platform
