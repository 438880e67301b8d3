#pragma once

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

// The race screen's clock: the race time as it runs, and under it the last lap's time and the
// best lap so far ("Last 0:25.81  Best 0:21.30"), from the race manager's time and the current
// race's laps. Frozen at the finish.
class RaceClock : public platform::Behaviour {
 public:
  platform::Ref<platform::TextLabel> timerText;
  platform::Ref<platform::TextLabel> lapTimesText;

  float LastLap() const { return lastLap_; }
  float BestLap() const { return bestLap_; }
  // "m:ss.hh" into the buffer, cut at whole hundredths.
  static void FormatTime(float seconds, char (&buffer)[16]);

  static void Describe(platform::TypeBuilder<RaceClock>& t) {
    t.Field("timerText", &RaceClock::timerText).Field("lapTimesText", &RaceClock::lapTimesText);
  }

 protected:
  void OnFrame() override;

 private:
  int lap_ = 1;
  bool finished_ = false;
  float lapStart_ = 0;
  float lastLap_ = -1;
  float bestLap_ = -1;
};

}  // namespace ragdash
