/*
 * Gives an engine a single scriptable input device and turns a key tap into a pair of queued
 * events.
 */
#include "platform/input/HeadlessInputDevice.h"

#include <memory>

#include "platform/core/time/Engine.h"

namespace ragdash::platform {

HeadlessInputDevice& HeadlessInputDevice::Install(Engine& engine) {
  if (auto* existing = engine.FindSystem<HeadlessInputDevice>()) return *existing;
  auto device = std::make_shared<HeadlessInputDevice>();
  engine.AddSystem(device);
  engine.SetService<InputDevice>(device);
  return *device;
}

void HeadlessInputDevice::PressKey(int keyCode) {
  // Both events land in one frame: for a key not already held, GetKeyDown answers true in it and
  // GetKey false.
  KeyPressed(keyCode);
  KeyReleased(keyCode);
}

}  // namespace ragdash::platform
