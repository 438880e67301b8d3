#include "frontend/ShowroomCarStats.h"

#include "data/DataManager.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

void ShowroomCarStats::Describe(platform::TypeBuilder<ShowroomCarStats>& t) {
  t.Field("carId", &ShowroomCarStats::carId)
      .Field("acceleration", &ShowroomCarStats::acceleration)
      .Field("handling", &ShowroomCarStats::handling)
      .Field("brakes", &ShowroomCarStats::brakes)
      .Field("stability", &ShowroomCarStats::stability)
      .Field("price", &ShowroomCarStats::price)
      .Field("locked", &ShowroomCarStats::locked)
      .Method("LoadData", &ShowroomCarStats::LoadData)
      .Method("SaveData", &ShowroomCarStats::SaveData);
}

void ShowroomCarStats::LoadData() { locked = DataManager::Of(GetEngine()).VehicleLockedStatus(carId); }

void ShowroomCarStats::SaveData() { DataManager::Of(GetEngine()).SaveVehicleLockedStatus(locked, carId); }

void ShowroomCarStats::OnCreate() {
  // The id-0 car is free. This runs the moment its model is first shown, before the showroom
  // reads the lock, so the free car never shows as locked.
  if (carId == 0) {
    locked = false;
    SaveData();
  }
  LoadData();
}

}  // namespace ragdash
