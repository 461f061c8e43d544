// Text value functions that count or compute: INCR, DECR, DECIMAL, LENGTH
// and the filling functions MINSIZE, PAD and REPEAT.
//
// Numbers are read like atoi reads them (LeadingInteger: text without digits
// is 0), but in 64 bits and saturating, so no input can overflow.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/functions/text_functions.h"

namespace tsq::functions {

namespace {


// True when `extra` more characters after `current` would pass
// kMaxValueLength. Counts are compared, never multiplied or added, so a huge
// count cannot overflow.
bool Outgrows(size_t current, unsigned long long extra) {
  unsigned long long room = current < kMaxValueLength ? kMaxValueLength - current : 0;
  return extra > room;
}

// INCR and DECR: the sum saturates at the ends of the 64-bit range instead
// of wrapping round to the other sign.
int AddToValue(FunctionChain& chain, long long step, bool subtract) {
  long long value = LeadingInteger(chain.Value);
  long long result;
  bool overflow = subtract ? __builtin_sub_overflow(value, step, &result)
                           : __builtin_add_overflow(value, step, &result);
  if (overflow) result = (subtract ? step < 0 : step > 0) ? LLONG_MAX : LLONG_MIN;
  chain.Value = std::to_string(result);
  return 0;
}

}  // namespace

int Incr(FunctionChain& chain) {
  const std::string* step = chain.Arg(1);
  return AddToValue(chain, step ? LeadingInteger(*step) : 1, false);
}

int Decr(FunctionChain& chain) {
  const std::string* step = chain.Arg(1);
  return AddToValue(chain, step ? LeadingInteger(*step) : 1, true);
}

int Decimal(FunctionChain& chain) {
  if (chain.ArgumentCount() != 1) {
    ReportError(3, "Wrong number of arguments for function DECIMAL, needs 1");
    return -1;
  }
  long long places = LeadingInteger(*chain.Arg(1));
  if (places < 0) places = 0;
  // A float has at most 39 integer digits; with sign and point the result is
  // places + 41 characters at most. Refuse before printf tries to build it.
  if (Outgrows(41, static_cast<unsigned long long>(places))) return chain.RefuseLongResult();
  // Read as a double (atof), then kept in single precision on purpose: the
  // value is rounded to about seven significant digits before it is written.
  float number = static_cast<float>(std::strtod(chain.Value.c_str(), nullptr));
  if (places == 0) {
    // Truncated toward zero; "-0.5" gives "0", not "-0". Infinity and NaN are
    // written as printf writes them ("inf", "nan").
    float whole = std::trunc(number);
    if (whole == 0) whole = 0;
    chain.Value = FormatText("%.0f", static_cast<double>(whole));
  } else {
    chain.Value = FormatText("%.*f", static_cast<int>(places), static_cast<double>(number));
  }
  return 0;
}

int MinSize(FunctionChain& chain) {
  const std::string* widthText = chain.Arg(1);
  if (!widthText) {
    ReportError(3, "Wrong number of arguments for function MINSIZE, needs 1");
    return -1;
  }
  unsigned long long width = Magnitude(LeadingInteger(*widthText));
  if (width <= chain.Value.size()) return 0;
  unsigned long long missing = width - chain.Value.size();
  if (Outgrows(chain.Value.size(), missing)) return chain.RefuseLongResult();
  chain.Value.insert(0, static_cast<size_t>(missing), '0');
  return 0;
}

int Length(FunctionChain& chain) {
  chain.Value = std::to_string(chain.Value.size());
  return 0;
}

int Pad(FunctionChain& chain) {
  const std::string* countText = chain.Arg(1);
  if (!countText) {
    ReportError(3, "Wrong number of arguments for function PAD, needs 1 or 2");
    return -1;
  }
  long long n = LeadingInteger(*countText);
  if (n == 0) {
    ReportError(3, "Pad requires a non zero argument");
    return -1;
  }
  const std::string* padText = chain.Arg(2);
  char pad = padText ? (*padText)[0] : ' ';  // arguments are never empty
  unsigned long long count = Magnitude(n);
  if (Outgrows(chain.Value.size(), count)) return chain.RefuseLongResult();
  if (n > 0)
    chain.Value.append(static_cast<size_t>(count), pad);
  else
    chain.Value.insert(0, static_cast<size_t>(count), pad);
  return 0;
}

int Repeat(FunctionChain& chain) {
  const std::string* countText = chain.Arg(1);
  if (!countText) {
    ReportError(3, "Wrong number of arguments for function REPEAT, needs 1");
    return -1;
  }
  long long n = LeadingInteger(*countText);
  if (n < 1) {
    ReportError(3, "Repeat can only take positive arguments");
    return -1;
  }
  // Empty text repeated any number of times stays empty; no loop is run.
  size_t size = chain.Value.size();
  if (size == 0) return 0;
  if (static_cast<unsigned long long>(n) > kMaxValueLength / size) {
    return chain.RefuseLongResult();
  }
  std::string result;
  result.reserve(size * static_cast<size_t>(n));
  for (long long i = 0; i < n; ++i) result += chain.Value;
  chain.Value = std::move(result);
  return 0;
}

}  // namespace tsq::functions
