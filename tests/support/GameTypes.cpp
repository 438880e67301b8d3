/*
 * Passes registration straight to the front end, adding no types itself.
 */
#include "support/GameTypes.h"

#include "frontend/RegisterGameTypes.h"

namespace ragdash::test {

void RegisterAllGameTypes() { RegisterGameTypes(); }

}  // namespace ragdash::test
