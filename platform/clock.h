// Calendar arithmetic in the local time zone (the TZ setting decides) with
// 64-bit time stamps from 1970 on, and the fixed texts the engine writes for
// a moment.
#ifndef TSQ_PLATFORM_CLOCK_H
#define TSQ_PLATFORM_CLOCK_H

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Normalises `parts` the way mktime does: out-of-range fields roll over (a
// month 12 is January of the next year, a day 32 the next month's first),
// and tm_wday and tm_yday are filled in. tm_isdst is honoured: 1 reads the
// fields as daylight-saving time, 0 as standard time, a negative value lets
// the zone decide. True with `*stamp` set to the seconds since 1 January 1970
// 00:00:00 UTC when the moment lies from that instant on (the stamp is 64
// bits: 2038 is no limit); otherwise false and `parts` is unchanged.
bool MakeTime(std::tm* parts, int64_t* stamp);

// Breaks a time stamp from 1970 on down into local time. False when the
// stamp is negative or its year does not fit the broken-down form.
bool BreakDownTime(int64_t stamp, std::tm* parts);

// The name of the standard-time zone of the TZ setting as it is now (tzname[0]
// after tzset), e.g. "EST" for "EST5EDT" and "UTC" for "UTC0".
std::string StandardZoneName();

// The classic ctime text of `parts`: "Www Mmm dd hh:mm:ss yyyy\n" with
// English three-letter weekday and month names, every number but the year
// zero-padded to two digits, and the year in decimal.
std::string CtimeText(const std::tm& parts);

}  // namespace platform

#endif
