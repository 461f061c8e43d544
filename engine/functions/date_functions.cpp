#include "engine/functions/date_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace tsq::functions {

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

constexpr char kIncorrectParameters[] =
    "Incorrect Parameters to DATE function, specify either mm/dd/yyyy or a timestamp";

// A date part as atoi reads it, kept well inside int so that the month and
// year arithmetic cannot overflow; a part this large fails later anyway.
int DatePart(std::string_view text) {
  return static_cast<int>(std::clamp(LeadingInteger(text), -1000000000LL, 1000000000LL));
}

// The last moment a time stamp may name: the end of the year 9999 (UTC),
// so that the year stays four digits and the number fits every type on the
// way.
constexpr double kLastTimeStamp = 253402300799.0;

// Fills `parts` from "month/day/year" on top of `parts` (the current local
// time). False after the no-year message; the bad-year and part-length
// messages are only reported, the bad year also in `*badYear`.
bool ReadCalendarDate(const std::string& date, std::tm* parts, bool* badYear) {
  size_t first = date.find('/');
  size_t second = date.find('/', first + 1);
  if (second == std::string::npos || second + 1 == date.size()) {
    ReportError(3, "Function DATE :Improper Date Format as input parameter 2, no year given %s",
                date.c_str());
    return false;
  }
  std::string_view text = date;
  std::string_view month = text.substr(0, first);
  std::string_view day = text.substr(first + 1, second - first - 1);
  std::string_view year = text.substr(second + 1);

  int y = DatePart(year);
  if (y >= 1 && y <= 38)
    y += 2000;
  else if (y >= 70 && y <= 99)
    y += 1900;
  *badYear = (y >= 39 && y <= 69) || (y >= 100 && y <= 1969) || y > 2038;
  if (*badYear)
    ReportError(3,
                "Function DATE: Bad year specified, must be between 1970 and 2038 or the last "
                "2-digits thereof");

  // One report for each part longer than five characters (not one for each
  // extra character: a long date from a request would otherwise write its
  // whole text to the logs thousands of times).
  for (std::string_view part : {month, day, year})
    if (part.size() > 5)
      ReportError(3, "Function DATE: Improper Date Format as input parameter 2: %s",
                  date.c_str());

  parts->tm_mon = DatePart(month) - 1;
  parts->tm_mday = DatePart(day);
  parts->tm_year = y - 1900;
  parts->tm_hour = 12;
  parts->tm_min = 0;
  parts->tm_sec = 0;
  // Whether daylight saving applies is the given date's own business: left
  // at today's flag, a winter date read in summer would come out at 11:00.
  parts->tm_isdst = -1;
  return true;
}

// A time stamp given as text: atof, truncated toward zero. False when the
// number is no moment from 1970 to the end of the year 9999.
bool ReadTimeStamp(const std::string& text, std::tm* parts) {
  double seconds = std::trunc(std::atof(text.c_str()));
  if (!(seconds >= 0 && seconds <= kLastTimeStamp)) return false;
  return platform::BreakDownTime(static_cast<int64_t>(seconds), parts);
}

std::string FormatDate(std::string_view format, const std::tm& parts, int64_t stamp) {
  // The result is kept whole: each letter writes at most ten characters, so
  // it stays proportional to the format.
  std::string result;
  for (char c : format) {
    switch (c) {
      case 'a': result += kMonthNames[parts.tm_mon]; break;
      case 'd': result += std::to_string(parts.tm_mday); break;
      case 'e': result += kDayNames[parts.tm_wday]; break;
      case 'h': result += std::to_string(parts.tm_hour); break;
      case 'm': result += std::to_string(parts.tm_mon + 1); break;
      case 'n': result += std::to_string(parts.tm_min); break;
      case 'r': result += std::to_string(parts.tm_yday); break;
      case 's': result += std::to_string(parts.tm_sec); break;
      case 'w': result += std::to_string(parts.tm_wday); break;
      case 'x': result += std::to_string(stamp); break;
      case 'y': result += std::to_string(parts.tm_year + 1900); break;
      default: result += c; break;
    }
  }
  return result;
}

}  // namespace

int Time(FunctionChain& chain) {
  chain.Value = platform::LocalClockText();
  return 0;
}

int SysDateShort(FunctionChain& chain) {
  chain.Value = platform::LocalDateText();
  return 0;
}

int SysDateLong(FunctionChain& chain) {
  std::tm now = platform::LocalTime(static_cast<std::time_t>(platform::Now().seconds));
  chain.Value = platform::CtimeText(now) + platform::StandardZoneName();
  return 0;
}

int Date(FunctionChain& chain) {
  return DateAt(chain, static_cast<std::time_t>(platform::Now().seconds));
}

int DateAt(FunctionChain& chain, std::time_t now) {
  const std::string* format = chain.Arg(1);
  const std::string* date = chain.Arg(2);

  std::tm parts = platform::LocalTime(now);
  // Time stamps are 64 bits: only the month/day/year form keeps its range
  // of years (1970 to 2038), which its bad-year message states.
  bool badYear = false;
  if (date) {
    if (date->find('/') != std::string::npos) {
      if (!ReadCalendarDate(*date, &parts, &badYear)) return -1;
    } else if (!ReadTimeStamp(*date, &parts)) {
      ReportError(2, "%s", kIncorrectParameters);
      return -1;
    }
  }
  int64_t stamp = 0;
  if (badYear || !platform::MakeTime(&parts, &stamp)) {
    ReportError(2, "%s", kIncorrectParameters);
    return -1;
  }

  if (!format) {
    chain.Value = FormatText("%02d/%02d/%02d", parts.tm_mon + 1, parts.tm_mday,
                             (parts.tm_year + 1900) % 100);
    return 0;
  }
  chain.Value = FormatDate(*format, parts, stamp);
  return 0;
}

}  // namespace tsq::functions
