/*
 * Gives the process id, the effective user's name, wall-clock and monotonic time, and local time
 * either as broken-down parts or as short texts.
 */
#include "platform/process.h"

#include "platform/name_services.h"

#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace platform {

int ProcessId() { return static_cast<int>(getpid()); }

std::string UserName() {
  passwd entry;
  passwd* found = nullptr;
  char buffer[4096];
  UseBuiltInNameServices();
  // The result is empty when the lookup fails, when no entry exists, or when the entry does not
  // fit the 4096-byte buffer.
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
    return found->pw_name;
  return {};
}

WallClock Now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  // Microseconds truncate to whole milliseconds: 123999 µs gives 123.
  return {static_cast<int64_t>(tv.tv_sec), static_cast<int>(tv.tv_usec / 1000)};
}

int64_t MonotonicMilliseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Nanoseconds truncate to milliseconds: 2 s and 500000000 ns give 2500.
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::tm LocalTime(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  return parts;
}

static std::string Format(const char* format) {
  // The same clock as every other reading of the time of day.
  std::tm parts = LocalTime(static_cast<std::time_t>(Now().seconds));
  char text[32];
  size_t n = strftime(text, sizeof text, format, &parts);
  return std::string(text, n);
}

std::string LocalClockText() { return Format("%H:%M:%S"); }
std::string LocalDateText() { return Format("%m/%d/%y"); }

}  // namespace platform
