#pragma once

namespace ragdash {

// Registers the input hub's behaviour types by name for scene files.
void RegisterInputTypes();

}  // namespace ragdash
