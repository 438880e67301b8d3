#pragma once

namespace ragdash {

// Registers the race layer's behaviour types by name.
void RegisterRaceTypes();

}  // namespace ragdash
