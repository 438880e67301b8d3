#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// Marks the "NotEnoughMoneyPanel" notice; the UI manager shows and hides it by name.
class NotEnoughMoneyPanel : public platform::Behaviour {};

}  // namespace ragdash
