/*
 * Keeps the request's monotonic deadline and its one-time time-up report in file state. It writes
 * the wall-clock start, and later the elapsed difference, into the global configuration.
 * StartTimer must run before StopTimer, and it also resets the report.
 */
#include "engine/core/timer.h"

#include <algorithm>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "platform/process.h"

namespace tsq {

namespace {
int64_t gDeadline = 0;  // monotonic milliseconds; 0: no limit
bool gTimeUpReported = false;
}  // namespace

void StartTimer() {
  gTimeUpReported = false;
  // Capping at 2^40 seconds keeps the product with 1000 within 64 bits.
  gDeadline = gConfig.MaxRequestSeconds > 0
                  ? platform::MonotonicMilliseconds() +
                        std::min<long long>(gConfig.MaxRequestSeconds, 1ll << 40) * 1000
                  : 0;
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

namespace tsq {

bool RequestTimeIsUp() {
  if (gDeadline == 0) return false;
  // Once the limit is reported, later calls return true at once, without reading the clock or
  // reporting again.
  if (gTimeUpReported) return true;
  if (platform::MonotonicMilliseconds() < gDeadline) return false;
  gTimeUpReported = true;
  ReportError(2, "Request stopped: it ran longer than its time limit (MaxRequestSeconds) of %lld seconds",
              gConfig.MaxRequestSeconds);
  return true;
}

}  // namespace tsq
