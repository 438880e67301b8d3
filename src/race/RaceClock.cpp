#include "race/RaceClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "race/CircuitRace.h"
#include "race/Globals.h"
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
  // Lap reports arrive between frames: a lap counted since the last frame ended at the time
  // reached now (the clock runs on the frame, so this is the lap's time to the frame).
  const auto* race = Globals::instance ? dynamic_cast<const CircuitRace*>(Globals::instance->CurrentRace()) : nullptr;
  if (race && race->state.currentLap > lap_) {
    lastLap_ = now - lapStart_;
    if (bestLap_ < 0 || lastLap_ < bestLap_) bestLap_ = lastLap_;
    lapStart_ = now;
    lap_ = race->state.currentLap;
  }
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
