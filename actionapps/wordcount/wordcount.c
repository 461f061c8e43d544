/* tsqwords, a small Action App: counts the words of the rendered template.
 *
 *   [[ACTION:WORDS:<label>:<template>:<functions>]]
 *
 * writes "<label>: <n> words" (just the count when the label is empty)
 * through the functions. Without a template it fails with a message. It
 * shows all an app needs: the public header, one exported DoAction, texts
 * kept within the buffer sizes, and nothing kept after the call.
 */
#include <ctype.h>
#include <stdio.h>

#include "tessarine/action_app.h"

int DoAction(char* argument, const char* templateFile, char* result, char* message) {
  if (templateFile == NULL) {
    snprintf(message, TSQ_ACTION_APP_MESSAGE_SIZE, " - You need to name a template to count");
    return ActionAppFailed;
  }
  FILE* file = fopen(templateFile, "r");
  if (file == NULL) {
    snprintf(message, TSQ_ACTION_APP_MESSAGE_SIZE, " - The rendered template cannot be read");
    return ActionAppFailed;
  }
  unsigned long words = 0;
  int inWord = 0;
  int c;
  while ((c = fgetc(file)) != EOF) {
    if (isspace(c)) {
      inWord = 0;
    } else if (!inWord) {
      inWord = 1;
      ++words;
    }
  }
  fclose(file);
  if (argument[0] != '\0')
    snprintf(result, TSQ_ACTION_APP_RESULT_SIZE, "%s: %lu words", argument, words);
  else
    snprintf(result, TSQ_ACTION_APP_RESULT_SIZE, "%lu", words);
  return ActionAppOutput;
}
