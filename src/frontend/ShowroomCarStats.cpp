#include "frontend/ShowroomCarStats.h"

#include "data/DataManager.h"

namespace ragdash {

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
