#include "engine/core/timer.h"

#include "engine/core/config.h"
#include "platform/process.h"

namespace tsq {

void StartTimer() {
  platform::WallClock now = platform::Now();
  gConfig.TimerSeconds = now.seconds;
  gConfig.TimerMilliseconds = static_cast<int16_t>(now.milliseconds);
}

void StopTimer() {
  platform::WallClock now = platform::Now();
  gConfig.TimerSeconds = now.seconds - gConfig.TimerSeconds;
  gConfig.TimerMilliseconds =
      static_cast<int16_t>(now.milliseconds - gConfig.TimerMilliseconds);
}

}  // namespace tsq
