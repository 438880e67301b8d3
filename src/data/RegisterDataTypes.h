#pragma once

namespace ragdash {

// Registers the data layer's behaviour types by name.
void RegisterDataTypes();

}  // namespace ragdash
