// Setup libraries for the Action Apps tests. Like a real app's setup
// library, each does its work while it is loaded; which work is chosen by
// the macro the file is compiled with.
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

#if defined(TSQ_SETUP_MARKER)
// Appends a line to the file named by TSQ_SETUP_MARKER_FILE.
struct Marker {
  Marker() {
    const char* path = std::getenv("TSQ_SETUP_MARKER_FILE");
    if (!path) return;
    if (FILE* file = std::fopen(path, "a")) {
      std::fputs("setup ran\n", file);
      std::fclose(file);
    }
  }
} marker;
#elif defined(TSQ_SETUP_CRASH)
// Crashes while being loaded.
struct Crash {
  Crash() { std::raise(SIGSEGV); }
} crash;
#endif

}  // namespace
