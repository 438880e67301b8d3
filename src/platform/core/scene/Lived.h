#pragma once

#include <memory>

namespace ragdash::platform {

// Base of everything the game may keep references to (scene objects, behaviours). Its token
// ends when the thing is destroyed, which empties every Ref to it.
class Lived {
 public:
  Lived() : token_(std::make_shared<char>(0)) {}
  Lived(const Lived&) : Lived() {}
  Lived& operator=(const Lived&) { return *this; }
  virtual ~Lived() = default;

  bool IsAlive() const { return token_ != nullptr; }
  std::weak_ptr<void> Watch() const { return token_; }

 protected:
  void EndLife() { token_.reset(); }

 private:
  std::shared_ptr<void> token_;
};

}  // namespace ragdash::platform
