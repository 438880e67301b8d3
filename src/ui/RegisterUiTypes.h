#pragma once

namespace ragdash {

// Registers the UI framework's behaviour types by name.
void RegisterUiTypes();

}  // namespace ragdash
