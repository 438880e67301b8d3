/*
 * Answers a script's questions about the running game as JSON and calls methods on its objects by
 * path. The two exported C functions at the end are the way in from JavaScript and hand straight
 * over to Describe and Call. Both look for the object in the active scene and then in the
 * persistent one. For the path "*", Describe also has ListControls walk the trees of both scenes,
 * with PathOf and DrawnRect filling in each entry.
 */
#include "platform/browser/PageProbe.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace ragdash::platform {
namespace {

// The element's box on the canvas as drawn (its own and its parents' scale applied), in pixels
// from the top-left corner.
nlohmann::json DrawnRect(const Engine& engine, const SceneObject& object, const RectTransform& rect) {
  const Vector3 scale = object.GetTransform().LossyScale();
  const Vector3 pivot = rect.WorldPosition();
  const Vector2 size{rect.Size().x * scale.x, rect.Size().y * scale.y};
  // The pivot is a fraction of the size: with a pivot x of 0.5, the left edge lies half the drawn
  // width before the pivot's position.
  const float left = pivot.x - size.x * rect.Pivot().x;
  const float bottom = pivot.y - size.y * rect.Pivot().y;
  // World y grows upwards and the answer's y downwards, so the top edge is the screen height less
  // the bottom and the height: on a screen 600 high, a box 50 high with its bottom at 100 starts
  // at 450.
  return {left, static_cast<float>(engine.ScreenHeight()) - bottom - size.y, size.x, size.y};
}

// Recurses to the root before adding its own name, so the names join from the top down with
// slashes between them.
std::string PathOf(const SceneObject& object) {
  return object.Parent() ? PathOf(*object.Parent()) + "/" + object.Name() : object.Name();
}

// Every active control (a clickable or a slider) and every text shown, with its drawn size.
void ListControls(const Engine& engine, const SceneObject& object, nlohmann::json& controls, nlohmann::json& texts) {
  // Stopping here leaves out the whole subtree. As the walk comes down from the roots, each object
  // reached has active parents, so its own flag is enough.
  if (!object.ActiveSelf()) return;
  if (const RectTransform* rect = object.GetRectTransform()) {
    if (object.GetBehaviour<Clickable>() != nullptr || object.GetBehaviour<Slider>() != nullptr)
      controls.push_back({{"path", PathOf(object)}, {"rect", DrawnRect(engine, object, *rect)}});
    // The size reported is the drawn one: a font size of 20 under a y scale of 1.5 gives 30.
    if (const auto* label = object.GetBehaviour<TextLabel>(); label != nullptr && !label->Text().empty())
      texts.push_back({{"path", PathOf(object)}, {"rect", DrawnRect(engine, object, *rect)},
                       {"px", label->FontSize() * object.GetTransform().LossyScale().y}});
  }
  // Children are visited even when this object has no rectangle, since they may have their own.
  for (std::size_t i = 0; i < object.ChildCount(); ++i) ListControls(engine, *object.Child(i), controls, texts);
}

}  // namespace

const char* PageProbe::Describe(const char* path) {
  // Static so that the returned pointer stays valid after the call. The next call overwrites the
  // text, so a caller that wants to keep it must copy it first.
  static std::string answer;
  nlohmann::json out;
  // With no engine the answer is the JSON text null, which is how an unfilled value is dumped.
  if (!Engine::HasCurrent()) {
    answer = out.dump();
    return answer.c_str();
  }
  Engine& engine = Engine::Current();
  out["scene"] = engine.ActiveSceneName();
  out["screen"] = {engine.ScreenWidth(), engine.ScreenHeight()};
  out["frame"] = engine.Time().FrameCount();
  if (const InputDevice* input = engine.Service<InputDevice>()) {
    Vector3 tilt = input->Acceleration();
    out["tilt"] = {tilt.x, tilt.y, tilt.z};
    out["horizontal"] = input->GetAxis("Horizontal");
  }
  if (std::string_view(path) == "*") {
    nlohmann::json controls = nlohmann::json::array(), texts = nlohmann::json::array();
    engine.ActiveScene().ForEachRoot([&](const SceneObject& root) { ListControls(engine, root, controls, texts); });
    engine.PersistentScene().ForEachRoot([&](const SceneObject& root) { ListControls(engine, root, controls, texts); });
    out["controls"] = std::move(controls);
    out["texts"] = std::move(texts);
  }
  // The path "*" is looked up here like any other, so its answer has "found" too.
  SceneObject* object = engine.ActiveScene().Find(path);
  if (object == nullptr) object = engine.PersistentScene().Find(path);
  out["found"] = object != nullptr;
  if (object != nullptr) {
    out["active"] = object->ActiveInHierarchy();
    if (auto* label = object->GetBehaviour<TextLabel>()) out["text"] = label->Text();
    if (const RectTransform* rect = object->GetRectTransform()) {
      out["rect"] = DrawnRect(engine, *object, *rect);
    }
    const Transform& transform = object->GetTransform();
    Vector3 position = transform.Position();
    Vector3 forward = transform.Forward();
    out["position"] = {position.x, position.y, position.z};
    out["forward"] = {forward.x, forward.y, forward.z};
  }
  answer = out.dump();
  return answer.c_str();
}

// False covers three cases alike: no engine, no object at the path, and no behaviour that took the
// method.
bool PageProbe::Call(const char* path, const char* method) {
  if (!Engine::HasCurrent()) return false;
  Engine& engine = Engine::Current();
  SceneObject* object = engine.ActiveScene().Find(path);
  if (object == nullptr) object = engine.PersistentScene().Find(path);
  if (object == nullptr) return false;
  for (Behaviour* behaviour : object->Behaviours())
    if (behaviour->CallMethod(method)) return true;
  return false;
}

}  // namespace ragdash::platform

// C linkage keeps the name unmangled for JavaScript, and EMSCRIPTEN_KEEPALIVE stops the linker
// from dropping a function that no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ragdash_probe(const char* path) {
  return ragdash::platform::PageProbe::Describe(path);
}

extern "C" EMSCRIPTEN_KEEPALIVE int ragdash_probe_call(const char* path, const char* method) {
  return ragdash::platform::PageProbe::Call(path, method) ? 1 : 0;
}
