/*
 * Ties a driver model's lock state to its saved record, keyed by ragdollId. Creation loads the
 * record, after first writing an unlocked one for id 0.
 */
#include "frontend/RagdollStats.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void RagdollStats::Describe(platform::TypeBuilder<RagdollStats>& t) {
  t.Field("ragdollId", &RagdollStats::ragdollId)
      .Field("price", &RagdollStats::price)
      .Field("locked", &RagdollStats::locked)
      .Method("LoadData", &RagdollStats::LoadData)
      .Method("SaveData", &RagdollStats::SaveData);
}

void RagdollStats::LoadData() { locked = DataManager::Of(GetEngine()).RagdollLockedStatus(ragdollId); }

void RagdollStats::SaveData() { DataManager::Of(GetEngine()).SaveRagdollLockedStatus(locked, ragdollId); }

void RagdollStats::OnCreate() {
  // The id-0 driver is free, from the moment its model is first shown.
  if (ragdollId == 0) {
    // Saved before LoadData runs, because the load overwrites `locked` with whatever the record
    // holds.
    locked = false;
    SaveData();
  }
  LoadData();
}

}  // namespace ragdash
