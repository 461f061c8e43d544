// The two pages of the engine's own making.
//
// ShowDebugScreen is appended at the end of a request: the request's error
// rows up to `level` (each level's file, in level order), the processing
// time and the form variables, as the configuration asks; levels 0 and 1
// show nothing. ShowErrorScreen replaces the page when the request cannot go
// on: it writes its own content-type line and ends the process with status 1,
// without the end-of-request clean-up. Request text in either page is
// escaped for HTML.
#ifndef TSQ_ENGINE_CORE_SCREENS_H
#define TSQ_ENGINE_CORE_SCREENS_H

#include <string>

namespace tsq {

void ShowDebugScreen(long long level);
[[noreturn]] void ShowErrorScreen(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "S.mmm" from the stopped timer, borrowing a second for negative milliseconds.
std::string ElapsedText(int seconds, int milliseconds);

}  // namespace tsq

#endif
