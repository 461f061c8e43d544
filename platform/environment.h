// The process environment of a CGI program.
#ifndef TSQ_PLATFORM_ENVIRONMENT_H
#define TSQ_PLATFORM_ENVIRONMENT_H

#include <string>
#include <string_view>

namespace platform {

// False when the variable is not set; *value is then cleared.
bool GetEnv(const char* name, std::string* value);
// The variable's text, empty when it is not set.
std::string GetEnvOr(const char* name);
// The variable's text without a copy, empty when it is not set; valid until
// the variable is set again.
std::string_view GetEnvView(const char* name);
bool SetEnv(const char* name, std::string_view value);

}  // namespace platform

#endif
