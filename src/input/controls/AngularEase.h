#pragma once

namespace ragdash {

// Moves `value` the fraction min(1, rate x deltaSeconds) of the way to `target`, the way being
// target - value wrapped into -180..180 (degrees). For values within -1..1 that is a plain linear
// step; the controls use it with the scaled frame time, so nothing moves at time scale 0.
float EaseAngleTowards(float value, float target, float rate, float deltaSeconds);

}  // namespace ragdash
