/* A test Action App that ends its process instead of returning: "abort"
 * raises SIGABRT, anything else exits with status 7. */
#include <stdlib.h>
#include <string.h>

#include "tessarine/action_app.h"

int DoAction(char* argument, const char* templateFile, char* result, char* message) {
  (void)templateFile;
  (void)result;
  (void)message;
  if (strcmp(argument, "abort") == 0) abort();
  exit(7);
}
