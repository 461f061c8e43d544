#include "engine/core/timer.h"

#include "engine/core/config.h"
#include "platform/process.h"

namespace tsq {

void StartTimer() {
  platform::WallClock now = platform::Now();
  gConfig.TimerSeconds = static_cast<int32_t>(now.seconds);
  gConfig.TimerMilliseconds = static_cast<int16_t>(now.milliseconds);
}

void StopTimer() {
  platform::WallClock now = platform::Now();
  gConfig.TimerSeconds = static_cast<int32_t>(now.seconds) - gConfig.TimerSeconds;
  gConfig.TimerMilliseconds =
      static_cast<int16_t>(now.milliseconds - gConfig.TimerMilliseconds);
}

}  // namespace tsq
