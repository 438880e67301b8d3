#pragma once

namespace ragdash {

// Registers the front end's behaviour types by name for scene files.
void RegisterFrontendTypes();

}  // namespace ragdash
