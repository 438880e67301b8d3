#include "frontend/ShowroomCarStats.h"

#include "data/DataManager.h"

namespace ragdash {

void ShowroomCarStats::LoadData() { locked = DataManager::Instance().VehicleLockedStatus(carId); }

void ShowroomCarStats::SaveData() { DataManager::Instance().SaveVehicleLockedStatus(locked, carId); }

void ShowroomCarStats::OnFirstFrame() {
  // The id-0 car is free.
  if (carId == 0) {
    locked = false;
    SaveData();
  }
  LoadData();
}

}  // namespace ragdash
