#pragma once

#include <functional>
#include <string>

#include "platform/core/scene/ObjectTemplate.h"

namespace ragdash::test {

// An object template built by a function, for tests that need templates without scene files.
// The copy's hooks run once the function has built all of it.
class CodeTemplate : public platform::ObjectTemplate {
 public:
  using Build = std::function<platform::SceneObject*(platform::Scene& scene, platform::SceneObject* parent)>;

  CodeTemplate(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

  const std::string& Name() const override { return name_; }
  platform::SceneObject* Instantiate(platform::Scene& scene, platform::SceneObject* parent) const override;

 private:
  std::string name_;
  Build build_;
};

}  // namespace ragdash::test
