#pragma once

#include <string>

namespace ragdash {

// "Time m:ss" for a race time in seconds, cut down to whole seconds towards zero; the seconds
// always have two digits, the minutes as many as they need.
std::string RaceTimeText(float raceTime);

}  // namespace ragdash
