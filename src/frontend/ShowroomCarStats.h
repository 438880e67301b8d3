/*
 * Holds one car's showroom data and keeps its lock in step with the stored record. LoadData and
 * SaveData transfer the lock alone, under carId; ratings and price are plain fields that Describe
 * exposes.
 */
#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// One car model of the car showroom: its lock record key, ratings and price.
class ShowroomCarStats : public platform::Behaviour {
 public:
  // Two models given the same id would share one lock record.
  int carId = 0;
  float acceleration = 0;
  float handling = 0;
  float brakes = 0;
  float stability = 0;
  int price = 0;
  // Holds only until LoadData replaces it with the stored status.
  bool locked = true;

  void LoadData();
  void SaveData();

  static void Describe(platform::TypeBuilder<ShowroomCarStats>& t) {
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

 protected:
  void OnCreate() override;
};

}  // namespace ragdash
