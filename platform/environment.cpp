/*
 * Thin wrappers over getenv and setenv that turn an unset variable into a false result or an empty
 * string.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

bool GetEnv(const char* name, std::string* value) {
  const char* text = getenv(name);
  if (!text) {
    value->clear();
    return false;
  }
  value->assign(text);
  return true;
}

std::string GetEnvOr(const char* name) {
  const char* text = getenv(name);
  return text ? std::string(text) : std::string();
}

std::string_view GetEnvView(const char* name) {
  const char* text = getenv(name);
  return text ? std::string_view(text) : std::string_view();
}

bool SetEnv(const char* name, std::string_view value) {
  // The string copy gives setenv the terminating null that a string_view need not carry; the final
  // 1 replaces an existing value.
  return setenv(name, std::string(value).c_str(), 1) == 0;
}

}  // namespace platform
