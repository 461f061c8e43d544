// Shared libraries loaded at run time (dlopen), for plug-ins.
//
// A library is loaded with every symbol resolved at once (RTLD_NOW), so a
// plug-in with a missing dependency fails to load instead of failing in the
// middle of a call, and kept to itself (RTLD_LOCAL), so two plug-ins never
// see each other's symbols. It is released when the object goes.
#ifndef TSQ_PLATFORM_LIBRARY_H
#define TSQ_PLATFORM_LIBRARY_H

#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary() { Release(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // False when the file is missing or is no loadable library.
  bool Load(const std::string& path);
  // The exported symbol of that plain name; nullptr when there is none.
  void* Find(const char* name) const;
  // Releases the library (once); later calls do nothing.
  void Release();

 private:
  void* handle_ = nullptr;
};

// Loads the library at `path` (backslashes count as folder separators),
// which runs its initialisers, and releases it at once: an Action App's
// setup library does all of its work while it is loaded. False when it
// cannot be loaded (missing file, not a library, unresolved symbols).
bool LoadAndReleaseLibrary(const std::string& path);

}  // namespace platform

#endif
