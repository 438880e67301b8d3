/*
 * Answers a page script's question about the running game with a JSON snapshot taken during the
 * call. Engine-wide values come first, then those of the object at the path; parts that depend on
 * an input device, a label or a rectangle are left out when there is none. The exported C function
 * only forwards to Describe. The text lives in one static string, so the caller must read or copy
 * it before asking again.
 */
#include "platform/browser/PageProbe.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/TextLabel.h"

namespace ragdash::platform {

const char* PageProbe::Describe(const char* path) {
  static std::string answer;
  nlohmann::json out;
  // A fresh json value is null, so without an engine the answer is the text "null", not an empty
  // object.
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
  SceneObject* object = engine.ActiveScene().Find(path);
  if (object == nullptr) object = engine.PersistentScene().Find(path);
  out["found"] = object != nullptr;
  if (object != nullptr) {
    out["active"] = object->ActiveInHierarchy();
    if (auto* label = object->GetBehaviour<TextLabel>()) out["text"] = label->Text();
    if (const RectTransform* rect = object->GetRectTransform()) {
      Vector2 min = rect->ScreenMin();
      Vector2 size = rect->Size();
      // Flips y from bottom-up to top-down: on a screen 600 high, a rectangle with min.y 100 and
      // height 50 has its top at 600 - 100 - 50 = 450.
      out["rect"] = {min.x, static_cast<float>(engine.ScreenHeight()) - min.y - size.y, size.x, size.y};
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

}  // namespace ragdash::platform

extern "C" EMSCRIPTEN_KEEPALIVE const char* ragdash_probe(const char* path) {
  return ragdash::platform::PageProbe::Describe(path);
}
