/*
 * Builds the message of a scene file fault: with no place, "a.json" and "bad" give "a.json: bad",
 * and an empty file name reads "(scene text)".
 */
#include "platform/scenefile/SceneFileError.h"

#include <utility>

namespace ragdash::platform {
namespace {

std::string Compose(const std::string& file, const std::string& place, const std::string& problem) {
  std::string message = file.empty() ? std::string("(scene text)") : file;
  if (!place.empty()) message += ": " + place;
  return message + ": " + problem;
}

}  // namespace

// The base is initialised first, so Compose reads the three strings before they are moved from.
SceneFileError::SceneFileError(std::string file, std::string place, std::string problem)
    : std::runtime_error(Compose(file, place, problem)),
      file_(std::move(file)),
      place_(std::move(place)),
      problem_(std::move(problem)) {}

}  // namespace ragdash::platform
