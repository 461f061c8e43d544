// The request's processing timer, kept in Config: between StartTimer and
// StopTimer it holds the start time; afterwards the elapsed seconds and
// milliseconds as two differences (the milliseconds may be negative).
#ifndef TSQ_ENGINE_CORE_TIMER_H
#define TSQ_ENGINE_CORE_TIMER_H

namespace tsq {

void StartTimer();
void StopTimer();

}  // namespace tsq

#endif
