#pragma once

#include <stdexcept>
#include <string>

namespace ragdash::platform {

// A scene or template file that cannot be used. The message is "<file>: <place>: <problem>",
// the place being the JSON path of the offending value (objects[2].behaviours[0].elementName) or,
// for text that is not JSON, its line and column.
class SceneFileError : public std::runtime_error {
 public:
  SceneFileError(std::string file, std::string place, std::string problem);

  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::string file_;
  std::string place_;
  std::string problem_;
};

}  // namespace ragdash::platform
