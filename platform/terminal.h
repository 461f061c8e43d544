// Reading a secret from standard input.
#ifndef TSQ_PLATFORM_TERMINAL_H
#define TSQ_PLATFORM_TERMINAL_H

#include <string>

namespace platform {

// Reads one line from standard input, without its line end (LF or CR LF).
// When standard input is a terminal, `prompt` goes to standard error and
// what is typed is not echoed. False when nothing could be read.
bool ReadSecretLine(const char* prompt, std::string* line);

}  // namespace platform

#endif
