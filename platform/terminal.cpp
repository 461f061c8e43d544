#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace platform {

bool ReadSecretLine(const char* prompt, std::string* line) {
  line->clear();
  bool terminal = isatty(STDIN_FILENO) == 1;
  termios saved{};
  bool echoOff = false;
  if (terminal) {
    // Echo goes off (and typeahead is dropped) before the prompt shows, so
    // nothing typed after the prompt is echoed or lost.
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
  }
  bool got = static_cast<bool>(std::getline(std::cin, *line)) || !line->empty();
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (terminal) std::fputs("\n", stderr);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return got;
}

}  // namespace platform
