#include "race/RaceClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "race/Globals.h"
#include "race/IRace.h"
#include "race/RaceManager.h"

namespace ragdash {

namespace {

// Written only when it changes: most frames keep the lap times, and a short text in a label
// costs nothing to compare.
void Show(platform::TextLabel* label, std::string_view text) {
  if (label && label->Text() != text) label->SetText(std::string(text));
}

}  // namespace

void RaceClock::FormatTime(float seconds, char (&buffer)[16]) {
  // Up to 999 minutes; a clock that ran longer stays there.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const int hundredths = static_cast<int>(std::min(std::floor(seconds * 100), 999 * 6000.0f + 5999));
  std::snprintf(buffer, sizeof buffer, "%d:%02d.%02d", hundredths / 6000 % 1000, hundredths / 100 % 60, hundredths % 100);
}

void RaceClock::OnFrame() {
  const RaceManager* manager = RaceManager::instance.Get();
  if (!manager) return;
  const float now = manager->RaceTime();
  // A lap counted since the last frame ended when the race began its next one; laps counted
  // after the finish (the computer drives the car on) are not the race's.
  const IRace* race = Globals::instance ? Globals::instance->CurrentRace() : nullptr;
  if (race && !finished_ && race->CurrentLap() > lap_) {
    lastLap_ = race->LapStartTime() - lapStart_;
    if (bestLap_ < 0 || lastLap_ < bestLap_) bestLap_ = lastLap_;
    lapStart_ = race->LapStartTime();
    lap_ = race->CurrentLap();
  }
  finished_ = race && race->Finished();
  char time[16];
  FormatTime(now, time);
  Show(timerText.Get(), time);
  if (lastLap_ < 0) {
    Show(lapTimesText.Get(), "");
    return;
  }
  char last[16], best[16], both[64];
  FormatTime(lastLap_, last);
  FormatTime(bestLap_, best);
  std::snprintf(both, sizeof both, "Last %s  Best %s", last, best);
  Show(lapTimesText.Get(), both);
}

}  // namespace ragdash
