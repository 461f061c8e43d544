// The date and time functions, in fixed time zones and at fixed moments.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "chain_fixture.h"

#include "engine/functions/date_functions.h"
#include "engine/functions/function_chain.h"
#include "platform/clock.h"

namespace tsqtest {
namespace {

// The engine reads the precise clock; time() reads a coarse one that may lag
// it by a tick, so a stamp taken between two time() calls could lie past the
// second one.
std::time_t ClockNow() {
  // to_time_t drops the fraction of a second, so the engine's stamp, taken between two calls here,
  // always lies between their results.
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

constexpr std::time_t kMarch5th1999 = 920624707;  // Fri 5 March 1999 09:05:07 UTC
constexpr std::time_t kJuly15th1999 = 932032800;  // 10:00 UTC, daylight time in EST5EDT
constexpr std::time_t kJan15th1999 = 916394400;   // 10:00 UTC, standard time in EST5EDT
// This stamp is above 2147483647, the largest signed 32-bit value, so it can only be held as a
// 64-bit time_t.
constexpr std::time_t kJan1st2100 = 4102444800;   // Fri 1 January 2100 00:00:00 UTC

// Logged at level 2 whenever the given moment cannot be used.
const char kIncorrect[] =
    "Incorrect Parameters to DATE function, specify either mm/dd/yyyy or a timestamp";
// Logged at level 3, ahead of kIncorrect, when the year part of a given date falls outside the
// allowed years.
const char kBadYear[] =
    "Function DATE: Bad year specified, must be between 1970 and 2038 or the last 2-digits "
    "thereof";

// What one DATE call left behind: its status, the chain's Value, the text of error_log.tsq, and
// which level files now exist.
struct DateResult {
  int status = 0;
  std::string value;
  std::string log;
  std::string levels;  // the levels that got a report, e.g. "23"
};

// Each test starts in UTC0, so fixed stamps format as UTC, and puts the caller's TZ back
// afterwards.
class DateTest : public ChainTest {
 protected:
  void SetUp() override {
    ChainTest::SetUp();
    // The optional tells an unset TZ from a set one, so TearDown can unset it again rather than
    // leave it set to some value.
    if (const char* tz = getenv("TZ")) savedZone_ = tz;
    UseZone("UTC0");
  }
  void TearDown() override {
    if (savedZone_)
      setenv("TZ", savedZone_->c_str(), 1);
    else
      unsetenv("TZ");
    // tzset makes the C library reread TZ; without it localtime would keep the zone a test
    // switched to.
    tzset();
    ChainTest::TearDown();
  }
  // setenv alone is not enough: tzset is needed before the next localtime call sees the new zone.
  void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // The per-request error file for a level, named by level and process id; RunDate checks the same
  // names.
  std::string LevelFile(int level) const {
    return dir_.path() + "/lasterr-tsq-" + std::to_string(level) + "-" +
           std::to_string(getpid()) + ".tsq";
  }
  // Runs one DATE item (e.g. "DATE=y=3/5/99") on the value "old" at `now`.
  DateResult RunDate(const std::string& item, std::time_t now) {
    // The log and all four level files are removed first, so the result shows only what this one
    // call reported.
    std::remove((dir_.path() + "/error_log.tsq").c_str());
    for (int level = 1; level <= 4; ++level) std::remove(LevelFile(level).c_str());
    // No owner is given: DateAt is called directly, so the result is read from chain.Value and not
    // from written output.
    tsq::FunctionChain chain(nullptr, "", "old", "");
    chain.Item = item;
    // DateAt reads Arguments, not Item; "DATE=y=3/5/99" becomes the three pieces DATE, y and
    // 3/5/99.
    chain.SplitArguments();
    DateResult result;
    // `now` is passed in, so a format with no given date renders this fixed moment instead of the
    // clock.
    result.status = tsq::functions::DateAt(chain, now);
    result.value = chain.Value;
    result.log = dir_.Read("error_log.tsq");
    // The levels are collected in rising order, so levels 2 and 3 give "23".
    for (int level = 1; level <= 4; ++level)
      if (dir_.Exists("lasterr-tsq-" + std::to_string(level) + "-" + std::to_string(getpid()) +
                      ".tsq"))
        result.levels += std::to_string(level);
    return result;
  }

 private:
  std::optional<std::string> savedZone_;
};

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Matching up to the template name checks that the message is logged as an error and that nothing
// is appended to it.
std::string Reported(const std::string& message) {
  return "] Error: " + message + " (template: ";
}

struct FormatCase {
  const char* item;
  const char* value;
};

// The letter r gives the zero-based day of the year: 31 + 28 + 5 - 1 = 63 for 5 March. Plain DATE
// gives mm/dd/yy.
TEST_F(DateTest, FormatLettersWriteTheFieldsOfNow) {
  const FormatCase cases[] = {
      {"DATE", "03/05/99"},
      {"DATE=m/d/y", "3/5/1999"},
      {"DATE=a d, y", "March 5, 1999"},
      {"DATE=e w", "Fri 5"},
      {"DATE=r", "63"},
      {"DATE=h:n:s", "9:5:7"},
      {"DATE=x", "920624707"},
      {"DATE=Y-M-D A", "Y-M-D A"},                          // upper case is plain text
      {"DATE=bcfgijklopqtuvz 0!", "bcfgijklopqtuvz 0!"},    // so are the other letters
      {"DATE=yy", "19991999"},
  };
  for (const FormatCase& c : cases) {
    DateResult r = RunDate(c.item, kMarch5th1999);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
    EXPECT_EQ(r.log, "") << c.item;
  }
}

// Time stamps are 64 bits: the current date goes on after 19 January 2038.
TEST_F(DateTest, NowAfter2038) {
  // Plain DATE still prints two digits of the year, so the year 2100 shows as "00".
  const FormatCase cases[] = {
      {"DATE", "01/01/00"},
      {"DATE=m/d/y e", "1/1/2100 Fri"},
      {"DATE=x", "4102444800"},
      {"DATE=y=1/18/2038", "2038"},
      {"DATE=y=4102444800", "2100"},
  };
  for (const FormatCase& c : cases) {
    DateResult r = RunDate(c.item, kJan1st2100);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
    EXPECT_EQ(r.log, "") << c.item;
  }
}

// Noon shows in x: 1/1/1970 gives 12 × 3600 = 43200. Parts roll over: 2/30/1999 is 30 - 28 = 2
// days into March.
TEST_F(DateTest, GivenDatesAreReadAsMonthDayYearAtNoon) {
  const FormatCase cases[] = {
      {"DATE=y=12/31/99", "1999"},
      {"DATE=y=1/1/05", "2005"},
      {"DATE=y=1/1/38", "2038"},
      {"DATE=y=1/1/70", "1970"},
      {"DATE=y=1/1/2000", "2000"},
      {"DATE=h.n.s=7/4/1998", "12.0.0"},
      {"DATE=x=1/1/1970", "43200"},
      {"DATE=a d y e r=1/18/2038", "January 18 2038 Mon 17"},
      {"DATE=d=13/1/1999", "1"},            // month 13 rolls into the next year
      {"DATE=y=13/1/1999", "2000"},
      {"DATE=m/d=2/30/1999", "3/2"},        // so does a day past the month's end
      {"DATE=m/d/y=02x/5 a/1999", "2/5/1999"},  // each part is read as atoi reads it
      {"DATE=m/d/y h=1/19/2038", "1/19/2038 12"},  // past the 32-bit time stamps
      {"DATE=m/d/y=13/1/2038", "1/1/2039"},
  };
  for (const FormatCase& c : cases) {
    DateResult r = RunDate(c.item, kMarch5th1999);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
    EXPECT_EQ(r.log, "") << c.item;
  }
}

// A fraction is cut toward zero: 915192000.9 is still exactly noon, and -0.9 becomes 0.
TEST_F(DateTest, GivenTimeStampsAreTruncatedToWholeSeconds) {
  const FormatCase cases[] = {
      {"DATE=y=915192000", "1999"},
      {"DATE=m/d/y h:n:s=915192000.9", "1/1/1999 12:0:0"},
      {"DATE=x=2147483647.5", "2147483647"},
      {"DATE=x y=2147483648", "2147483648 2038"},
      {"DATE=y=253402300799", "9999"},
      {"DATE=x=0", "0"},
      {"DATE=x=-0.9", "0"},    // toward zero
      {"DATE=y=abc", "1970"},  // no number reads as 0
  };
  for (const FormatCase& c : cases) {
    DateResult r = RunDate(c.item, kMarch5th1999);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
    EXPECT_EQ(r.log, "") << c.item;
  }
}

// With no year the call stops at a single level-3 report and leaves the value as "old".
TEST_F(DateTest, AMissingYearFailsBeforeAnythingElse) {
  for (const char* date : {"3/5", "3/5/", "1234567/5"}) {
    DateResult r = RunDate(std::string("DATE=y=") + date, kMarch5th1999);
    EXPECT_EQ(r.status, -1) << date;
    EXPECT_EQ(r.value, "old") << date;
    EXPECT_NE(r.log.find(Reported(
                  std::string("Function DATE :Improper Date Format as input parameter 2, no "
                              "year given ") + date)),
              std::string::npos)
        << r.log;
    EXPECT_EQ(Count(r.log, "] Error: "), 1u) << r.log;
    EXPECT_EQ(r.levels, "3") << date;
  }
}

// Years outside the allowed range add a level-3 bad-year report before the level-2 one; other
// unusable moments get only the level-2 report.
TEST_F(DateTest, MomentsOutsideTheRangeOfTheirFormFail) {
  struct Case {
    const char* item;
    bool badYear;  // the bad-year message comes first
  } cases[] = {
      {"DATE=y=3/5/50", true},
      {"DATE=y=1/1/2039", true},
      {"DATE=y=12/31/1969", true},
      {"DATE=y=1/1/100", true},
      {"DATE=y=3/5/00", false},       // 0 is let through, and no moment has year 0
      {"DATE=y=0/1/1970", false},     // rolls back into 1969
      {"DATE=y=253402300800", false},  // past the year 9999
      {"DATE=y=-1", false},
      {"DATE=y=1e300", false},
      {"DATE=y=nan", false},
  };
  for (const Case& c : cases) {
    DateResult r = RunDate(c.item, kMarch5th1999);
    EXPECT_EQ(r.status, -1) << c.item;
    EXPECT_EQ(r.value, "old") << c.item;
    size_t incorrect = r.log.find(Reported(kIncorrect));
    ASSERT_NE(incorrect, std::string::npos) << c.item << "\n" << r.log;
    size_t badYear = r.log.find(Reported(kBadYear));
    // The bad-year report must appear earlier in the log than the general one.
    if (c.badYear) {
      EXPECT_LT(badYear, incorrect) << c.item;
      EXPECT_EQ(r.levels, "23") << c.item;
    } else {
      EXPECT_EQ(badYear, std::string::npos) << c.item;
      EXPECT_EQ(r.levels, "2") << c.item;
    }
  }
}

// Going by the cases, a part of five characters passes silently, while a part of six or more,
// however long, is reported once at level 3 and still read.
TEST_F(DateTest, EachLongDatePartIsReportedOnceAndStillRead) {
  const struct {
    std::string date;
    size_t reports;
  } cases[] = {
      {"00012/00001/01999", 0},
      {"000003/5/1999", 1},
      {"3/0000005/1999", 1},
      {"3/5/0001999", 1},
      {"000003/000005/001999", 3},
      {"3/5/" + std::string(8000, '0') + "1999", 1},
  };
  for (const auto& c : cases) {
    DateResult r = RunDate(std::string("DATE=m/d/y=") + c.date, kMarch5th1999);
    const std::string message =
        Reported(std::string("Function DATE: Improper Date Format as input parameter 2: ") + c.date);
    EXPECT_EQ(Count(r.log, message), c.reports) << c.date << "\n" << r.log;
    EXPECT_EQ(Count(r.log, "] Error: "), c.reports) << c.date << "\n" << r.log;
    EXPECT_EQ(r.status, 0) << c.date;
  }
  // Leading zeros do not change the number: 000003 is read as 3.
  EXPECT_EQ(RunDate("DATE=m/d/y=000003/5/1999", kMarch5th1999).value, "3/5/1999");
  EXPECT_EQ(RunDate("DATE=m/d/y=00012/00001/01999", kMarch5th1999).levels, "");
  EXPECT_EQ(RunDate("DATE=m/d/y=000003/5/1999", kMarch5th1999).levels, "3");
}

// In March EST5EDT is on standard time, five hours behind UTC, so 09:05:07 UTC reads 4:5:7.
TEST_F(DateTest, MomentsAreLocalTimesOfTheZone) {
  UseZone("EST5EDT");
  const FormatCase cases[] = {
      {"DATE=h:n:s", "4:5:7"},                    // 09:05:07 UTC
      {"DATE=y h=915192000", "1999 7"},           // noon UTC is 7:00 EST
      {"DATE", "03/05/99"},
  };
  for (const FormatCase& c : cases) {
    DateResult r = RunDate(c.item, kMarch5th1999);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
  }
  // Just after midnight UTC it is still the day before in New York.
  EXPECT_EQ(RunDate("DATE=m/d", 915148800 + 60).value, "12/31");
}

TEST_F(DateTest, AGivenDateIsNoonWhateverTodaysDaylightSaving) {
  // The date's noon is noon in that date's own daylight-saving state, in
  // summer and in winter alike.
  UseZone("EST5EDT");
  // 899568000 is 16:00 UTC, which is noon under daylight time (UTC-4), even though `now` is in a
  // different daylight-saving state.
  const struct {
    std::time_t now;
    const char* item;
    const char* value;
  } cases[] = {
      {kJuly15th1999, "DATE=m/d/y h:n=7/4/1998", "7/4/1998 12:0"},
      {kJuly15th1999, "DATE=m/d/y h:n=1/15/2000", "1/15/2000 12:0"},
      {kJan15th1999, "DATE=m/d/y h:n=1/15/2000", "1/15/2000 12:0"},
      {kJan15th1999, "DATE=m/d/y h:n=7/4/1998", "7/4/1998 12:0"},
      {kJuly15th1999, "DATE=x=7/4/1998", "899568000"},
  };
  for (const auto& c : cases) {
    DateResult r = RunDate(c.item, c.now);
    EXPECT_EQ(r.value, c.value) << c.item;
    EXPECT_EQ(r.status, 0) << c.item;
  }
}

// MakeTime reports whether the fields give a stamp from 1970 on; a stamp one second past
// 2147483647 still fits, and month 14 of 1999 becomes 1 February 2000.
TEST(MakeTime, Holds64BitStampsFrom1970) {
  std::optional<std::string> saved;
  if (const char* tz = getenv("TZ")) saved = tz;
  setenv("TZ", "UTC0", 1);
  tzset();
  const struct {
    int year, month, day, hour, minute, second;
    bool fits;
    int64_t stamp;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, true, 0},
      {1969, 12, 31, 23, 59, 59, false, 0},
      {2038, 1, 19, 3, 14, 7, true, 2147483647},
      {2038, 1, 19, 3, 14, 8, true, 2147483648LL},
      {2100, 1, 1, 0, 0, 0, true, 4102444800LL},
      {1999, 14, 1, 0, 0, 0, true, 949363200},  // 1 February 2000
  };
  for (const auto& c : cases) {
    std::tm parts{};
    parts.tm_year = c.year - 1900;
    parts.tm_mon = c.month - 1;
    parts.tm_mday = c.day;
    parts.tm_hour = c.hour;
    parts.tm_min = c.minute;
    parts.tm_sec = c.second;
    parts.tm_isdst = 0;
    std::tm before = parts;
    // -5 marks the stamp as unwritten, so the failing case can check that MakeTime left both the
    // stamp and the fields alone.
    int64_t stamp = -5;
    EXPECT_EQ(platform::MakeTime(&parts, &stamp), c.fits) << c.year << "-" << c.month;
    if (c.fits) {
      EXPECT_EQ(stamp, c.stamp) << c.year << "-" << c.month;
    } else {
      EXPECT_EQ(stamp, -5);
      EXPECT_EQ(parts.tm_mon, before.tm_mon);
      EXPECT_EQ(parts.tm_mday, before.tm_mday);
    }
  }
  // This test has no fixture, so it puts TZ back itself.
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// The layout is that of ctime: weekday, month name, two-digit day, hh:mm:ss, the four-digit year
// from tm_year + 1900, then a line feed.
TEST(CtimeText, PadsEveryFieldButTheYearToTwoDigits) {
  std::tm parts{};
  parts.tm_year = 99;
  parts.tm_mon = 2;
  parts.tm_mday = 5;
  parts.tm_wday = 5;
  parts.tm_hour = 9;
  parts.tm_min = 5;
  parts.tm_sec = 7;
  EXPECT_EQ(platform::CtimeText(parts), "Fri Mar 05 09:05:07 1999\n");
  parts.tm_year = 138;
  parts.tm_mon = 11;
  parts.tm_mday = 31;
  parts.tm_wday = 5;
  parts.tm_hour = 23;
  EXPECT_EQ(platform::CtimeText(parts), "Fri Dec 31 23:05:07 2038\n");
}

// The current-time functions read the clock themselves: their text must be
// the local time of some second of the run.
std::string LocalText(std::time_t when, const char* format) {
  // strftime returns the number of characters it wrote, and 0 if they do not fit, so the string is
  // built from exactly that length.
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  return std::string(text, strftime(text, sizeof text, format, &parts));
}

// In POSIX TZ the sign is reversed: "<+1030>-10:30" is 10:30 ahead of UTC. The text must match the
// second before or the second after, because the clock may tick during the chain.
TEST_F(DateTest, CurrentTimeFunctionsUseTheZone) {
  const struct {
    const char* zone;
    const char* functions;
    const char* format;
  } cases[] = {
      {"<+1030>-10:30", "TIME", "%H:%M:%S"},
      {"<-0930>9:30", "TIME", "%H:%M:%S"},
      {"<+1030>-10:30", "SYSDATESHORT", "%m/%d/%y"},
      {"<-0930>9:30", "SYSDATESHORT", "%m/%d/%y"},
      {"<+1030>-10:30", "DATE", "%m/%d/%y"},
  };
  for (const auto& c : cases) {
    UseZone(c.zone);
    std::time_t before = ClockNow();
    ChainResult r = RunChain("old", c.functions);
    std::time_t after = ClockNow();
    EXPECT_TRUE(r.output == LocalText(before, c.format) || r.output == LocalText(after, c.format))
        << c.zone << " " << c.functions << ": " << r.output;
    EXPECT_EQ(r.status, 0);
  }
}

// The ctime text is followed by the zone's standard-time name; the third zone has daylight time
// all year, yet the expected name is still EST.
TEST_F(DateTest, SysDateLongIsTheCtimeTextAndTheStandardZoneName) {
  const struct {
    const char* zone;
    const char* name;
  } cases[] = {
      {"UTC0", "UTC"},
      {"EST5EDT", "EST"},
      {"EST5EDT,M1.1.0,M12.5.0", "EST"},  // daylight time all year: still the standard name
  };
  // The pattern checks the shape alone, so it holds whichever second was read.
  const std::regex form(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n[A-Z]+");
  for (const auto& c : cases) {
    UseZone(c.zone);
    std::time_t before = ClockNow();
    ChainResult r = RunChain("old", "SYSDATELONG");
    std::time_t after = ClockNow();
    EXPECT_TRUE(std::regex_match(r.output, form)) << r.output;
    std::string a = LocalText(before, "%a %b %d %H:%M:%S %Y\n") + c.name;
    std::string b = LocalText(after, "%a %b %d %H:%M:%S %Y\n") + c.name;
    EXPECT_TRUE(r.output == a || r.output == b) << c.zone << ": " << r.output;
    EXPECT_EQ(r.status, 0);
  }
}

// Inside a chain DATE is given no fixed moment, so the stamp it writes must lie between the two
// clock readings around the run.
TEST_F(DateTest, DateInAChainUsesTheClock) {
  std::time_t before = ClockNow();
  ChainResult r = RunChain("old", "NOSUCH|DATE=x");
  std::time_t after = ClockNow();
  ASSERT_EQ(r.status, 0);
  long long stamp = std::atoll(r.output.c_str());
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

}  // namespace
}  // namespace tsqtest
