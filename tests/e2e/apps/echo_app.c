/* A test Action App. The argument starts with the return code to give;
 * the result shows the argument and the rendered template ("[none]" without
 * one), the message names the argument unless it contains "quiet". The
 * argument is cut in place, as apps may do. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tessarine/action_app.h"

int DoAction(char* argument, const char* templateFile, char* result, char* message) {
  int code = atoi(argument);
  char content[1024] = "none";
  if (templateFile != NULL) {
    FILE* file = fopen(templateFile, "r");
    size_t got = file ? fread(content, 1, sizeof content - 1, file) : 0;
    content[got] = '\0';
    if (file == NULL) strcpy(content, "unreadable");
    else fclose(file);
  }
  snprintf(result, TSQ_ACTION_APP_RESULT_SIZE, "got %s [%s]", argument, content);
  if (strstr(argument, "quiet") == NULL)
    snprintf(message, TSQ_ACTION_APP_MESSAGE_SIZE, "note on %s", argument);
  char* cut = strchr(argument, ' ');
  if (cut != NULL) *cut = '\0';
  return code;
}
