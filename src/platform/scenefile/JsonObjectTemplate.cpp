/*
 * Pairs a template's name with a shared hold on its parsed blueprint and forwards file lookup and
 * copying to SceneFileLoader; `source` must not be null, as both calls dereference it.
 */
#include "platform/scenefile/JsonObjectTemplate.h"

#include <utility>

#include "platform/scenefile/SceneFileLoader.h"

namespace ragdash::platform {

JsonObjectTemplate::JsonObjectTemplate(std::string name, std::shared_ptr<const Source> source)
    : name_(std::move(name)), source_(std::move(source)) {}

JsonObjectTemplate::~JsonObjectTemplate() = default;

const std::string& JsonObjectTemplate::File() const { return SceneFileLoader::FileOf(*source_); }

SceneObject* JsonObjectTemplate::Instantiate(Scene& scene, SceneObject* parent) const {
  return SceneFileLoader::Instantiate(*source_, name_, scene, parent);
}

}  // namespace ragdash::platform
