// The request's link to its library host (tsqhost, host_protocol.h): the
// separate program that loads Action Apps and the ODBC driver manager for
// the engine.
//
// The host is started by the first request step that needs it, never
// before, so a page without ACTION apps or ODBC macros starts no process. It
// is the program kHostProgramName beside the running engine, or else in the
// places host_protocol.h lists. One host serves the rest of the request; when it
// ends abnormally (an app that crashed) the next step that needs one starts
// a new one. StopLibraryHost, at the end of the request, closes the channel,
// which ends the host, and waits for it.
#ifndef TSQ_ENGINE_MACROS_LIBRARY_HOST_H
#define TSQ_ENGINE_MACROS_LIBRARY_HOST_H

#include <functional>
#include <string>

#include "platform/frame_channel.h"

namespace tsq {

// The channel to the running host, starting one when none runs; nullptr
// when it cannot be started (*why then names the program and the reason).
platform::FrameChannel* LibraryHostChannel(std::string* why);

// A statement whose answer is still coming in while the page runs other
// steps: a row's CHECK that replaces the page runs the replacement page
// before the statement stops. `finish` (set while such steps may run; an
// empty function clears it) ends that answer; LibraryHostChannel calls it
// first, so the next request finds the channel clean.
void SetUnfinishedAnswer(std::function<void()> finish);

// Which host runs: a number that changes with every host started, so that
// state kept in a host (the ODBC connection) is known to be gone with it.
unsigned LibraryHostGeneration();

// After a failed exchange: the host is broken or gone. Ends it, waits for
// it and says how it ended ("exit status 3", "signal 11").
std::string LibraryHostLost();

// Ends the host, if one runs, and waits for it.
void StopLibraryHost();

}  // namespace tsq

#endif
