// One request from start to end: configuration and input, the header file,
// the template, and the end-of-request clean-up. Each of the first three
// steps runs under a guard that turns any fault into a level-2 report,
// EndRequest and exit status 1.
#ifndef TSQ_ENGINE_CORE_RUN_SEQUENCE_H
#define TSQ_ENGINE_CORE_RUN_SEQUENCE_H

namespace tsq {

// Returns the process's exit status after a normal run (0).
int RunRequest(int argc, char** argv);

// Removes the request's own variables, appends the debug screen, deletes
// the per-request error files and closes the database connection.
void EndRequest();

}  // namespace tsq

#endif
