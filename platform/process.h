// Facts about the running process and the clock.
#ifndef TSQ_PLATFORM_PROCESS_H
#define TSQ_PLATFORM_PROCESS_H

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

int ProcessId();
// The account the process runs under; empty when it cannot be told.
std::string UserName();

struct WallClock {
  int64_t seconds;       // since 1 January 1970
  int milliseconds;      // 0 to 999
};
WallClock Now();
// Milliseconds on a clock that only goes forward (not set by anyone), for
// measuring spans of time.
int64_t MonotonicMilliseconds();

// Local time (the TZ setting decides) of a moment.
std::tm LocalTime(std::time_t when);
// "hh:mm:ss" and "mm/dd/yy" of the current local time.
std::string LocalClockText();
std::string LocalDateText();

}  // namespace platform

#endif
