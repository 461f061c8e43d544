#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

bool LoadAndReleaseLibrary(const std::string& path) {
  std::string file = NormalizeSeparators(path);
  // A bare name would be looked up along the library search path; only the
  // file the path names is meant.
  if (file.find('/') == std::string::npos) file = "./" + file;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

}  // namespace platform
