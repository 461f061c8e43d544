#include "platform/library.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

bool SharedLibrary::Load(const std::string& path) {
  Release();
  // A name without a "/" would be searched for in the system's library
  // folders; the path given is the only place a plug-in is taken from.
  std::string exact = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = dlopen(exact.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void* SharedLibrary::Find(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Release() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

bool LoadAndReleaseLibrary(const std::string& path) {
  SharedLibrary library;
  return library.Load(NormalizeSeparators(path));
}

}  // namespace platform
