#pragma once

#include "platform/core/scene/Behaviour.h"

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

  static void Describe(platform::TypeBuilder<ShowroomCarStats>& t);

 protected:
  void OnCreate() override;
};

}  // namespace ragdash
