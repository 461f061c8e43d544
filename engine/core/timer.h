// The request's processing timer, kept in Config: between StartTimer and
// StopTimer it holds the start time; afterwards the elapsed seconds and
// milliseconds as two differences (the milliseconds may be negative).
#ifndef TSQ_ENGINE_CORE_TIMER_H
#define TSQ_ENGINE_CORE_TIMER_H

namespace tsq {

void StartTimer();
void StopTimer();

// The request's time limit, MaxRequestSeconds counted from StartTimer on a
// monotonic clock (none before StartTimer, nor when the setting is 0 or
// less). True once it has passed; the first such call reports it at level 2.
// The scanner asks at every macro, every window and every WHILE iteration
// and then stops the run (-2), so that the request still ends cleanly: its
// variables are removed and the debug screen is shown. No signal is used.
bool RequestTimeIsUp();

}  // namespace tsq

#endif
