/* A test Action App that ends its process instead of returning: "abort"
 * raises SIGABRT, anything else ends the process at once with status 7. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tessarine/action_app.h"

int DoAction(char* argument, const char* templateFile, char* result, char* message) {
  (void)templateFile;
  (void)result;
  (void)message;
  if (strcmp(argument, "abort") == 0) abort();
  _exit(7);
}
