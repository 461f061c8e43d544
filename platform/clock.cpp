/*
 * Wraps mktime, localtime_r and tzname for the engine's calendar work and writes a moment as
 * ctime-style text.
 */
#include "platform/clock.h"

#include <cstdio>

namespace platform {

bool MakeTime(std::tm* parts, int64_t* stamp) {
  // Works on a copy, so parts stays unchanged when the moment is refused.
  std::tm work = *parts;
  std::time_t when = std::mktime(&work);
  // mktime's -1 (failure) falls outside the range as well.
  if (when < 0) return false;
  *parts = work;
  *stamp = static_cast<int64_t>(when);
  return true;
}

bool BreakDownTime(int64_t stamp, std::tm* parts) {
  if (stamp < 0) return false;
  std::time_t when = static_cast<std::time_t>(stamp);
  return localtime_r(&when, parts) != nullptr;
}

std::string StandardZoneName() {
  tzset();
  // tzname[0] may be null, and an empty name is returned then.
  return tzname[0] ? tzname[0] : "";
}

std::string CtimeText(const std::tm& parts) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day = parts.tm_wday >= 0 && parts.tm_wday < 7 ? kDays[parts.tm_wday] : "???";
  const char* month = parts.tm_mon >= 0 && parts.tm_mon < 12 ? kMonths[parts.tm_mon] : "???";
  char text[64];
  // The year is widened to long long before 1900 is added, so a huge tm_year does not overflow
  // int.
  int n = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %lld\n", day, month,
                        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                        static_cast<long long>(parts.tm_year) + 1900);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace platform
