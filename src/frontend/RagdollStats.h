#pragma once

#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// One driver model of the driver showroom: its lock record key and price.
class RagdollStats : public platform::Behaviour {
 public:
  int ragdollId = 0;
  int price = 0;
  bool locked = true;

  void LoadData();
  void SaveData();

  static void Describe(platform::TypeBuilder<RagdollStats>& t);

 protected:
  void OnCreate() override;
};

}  // namespace ragdash
