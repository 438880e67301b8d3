#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// One driver model of the driver showroom: its lock record key and price.
class RagdollStats : public platform::Behaviour {
 public:
  int ragdollId = 0;
  int price = 0;
  bool locked = true;

  void LoadData();
  void SaveData();

  static void Describe(platform::TypeBuilder<RagdollStats>& t) {
    t.Field("ragdollId", &RagdollStats::ragdollId)
        .Field("price", &RagdollStats::price)
        .Field("locked", &RagdollStats::locked)
        .Method("LoadData", &RagdollStats::LoadData)
        .Method("SaveData", &RagdollStats::SaveData);
  }

 protected:
  void OnCreate() override;
};

}  // namespace ragdash
