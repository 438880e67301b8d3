#pragma once

#include <string>

namespace ragdash::platform {

// The local time now as "YYYYMMDD-HHMMSS", for the names of files the game writes (a clip, a
// broken file moved aside), which sort by when they were made.
std::string LocalTimestamp();

}  // namespace ragdash::platform
