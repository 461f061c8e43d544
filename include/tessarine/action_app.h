/* The Action App interface: what a plug-in library must offer so that
 * templates can call it with [[ACTION:<app>:<argument>:<template>:<functions>]].
 *
 * An Action App is a shared library that exports one C function, DoAction,
 * under that plain name. The engine loads the library for one call, calls
 * DoAction once and releases the library again; an app keeps no state
 * between calls and no pointer to what it was given.
 *
 *   argument      the macro's second parameter, zero-terminated. The app may
 *                 change it in place; the engine does not use it afterwards.
 *   templateFile  the full path of a temporary file holding the rendered
 *                 template named by the macro's third parameter, or NULL when
 *                 that parameter is empty. The file exists during the call
 *                 only; the engine deletes it.
 *   result        a zero-filled buffer of TSQ_ACTION_APP_RESULT_SIZE bytes for
 *                 the app's output, zero-terminated (at most
 *                 TSQ_ACTION_APP_RESULT_SIZE - 1 characters).
 *   message       a zero-filled buffer of TSQ_ACTION_APP_MESSAGE_SIZE bytes for
 *                 a status or error text, zero-terminated, that the engine
 *                 reports as "ACTTION:<app> processed and returned: <message>".
 *
 * The return value is one of ActionAppResult; any other value is reported as
 * an unrecognized return code. Writing past either buffer breaks the
 * contract: the engine does not guard against it.
 *
 * Build an app as a shared library from C or C++ that includes this header
 * and defines DoAction; install it by writing its records in the store (see
 * the README).
 */
#ifndef TESSARINE_ACTION_APP_H
#define TESSARINE_ACTION_APP_H

#define TSQ_ACTION_APP_RESULT_SIZE 32768
#define TSQ_ACTION_APP_MESSAGE_SIZE 512

enum ActionAppResult {
  ActionAppFailed = -1,            /* failed; message says why; nothing written */
  ActionAppDone = 0,               /* succeeded with nothing to show */
  ActionAppOutput = 1,             /* succeeded; result is written to the page */
  ActionAppOutputWithMessage = 3   /* result written and message reported; the
                                      macro counts as failed */
};

#ifdef __cplusplus
extern "C" {
#endif

/* The type of DoAction, for the engine's lookup by name. */
typedef int (*DoActionFunction)(char* argument, const char* templateFile, char* result,
                                char* message);

__attribute__((visibility("default"))) int DoAction(char* argument, const char* templateFile,
                                                    char* result, char* message);

#ifdef __cplusplus
}
#endif

#endif
