// Loading a shared library by path and releasing it again, for programs that
// run a library's load-time work (an Action App's setup library does all of
// its work while it is loaded; no function of it is called by name).
#ifndef TSQ_PLATFORM_SHARED_LIBRARY_H
#define TSQ_PLATFORM_SHARED_LIBRARY_H

#include <string>

namespace platform {

// Loads the library at `path` (backslashes count as folder separators),
// which runs its initialisers, and releases it at once. False when it cannot
// be loaded (missing file, not a library, unresolved symbols).
bool LoadAndReleaseLibrary(const std::string& path);

}  // namespace platform

#endif
