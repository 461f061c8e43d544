// The engine's side of Action Apps: plug-in libraries that templates call
// with [[ACTION:<app>:<argument>:<template>:<functions>]].
//
// Store layout (HKEY_LOCAL_MACHINE, names compare without regard to case):
//   SOFTWARE\Tessarine\Action Apps             <key name> = <macro name>  (offered apps)
//   SOFTWARE\Tessarine\Action Apps\Installed   <macro name> = <key name>  (callable apps)
//   SOFTWARE\Tessarine\Action Apps\<key name>  App = library path, setup = setup
//                                              library path, and the app's own settings
// The key name and the library path hold at most 255 characters; a longer
// one counts as missing.
//
// A call: look the app up (a failed lookup renders and loads nothing),
// render the template named by parameter 3 into a temporary file (its
// failure does not stop the call), have the library host (library_host.h)
// load the library, call DoAction (tessarine/action_app.h) and release it,
// write or report according to its return code, then delete the temporary
// file. Every failure is reported at level 2 and makes the macro fail; an
// app that crashes ends the host, not the request ("Action App <app> ended
// abnormally (signal 11)"), and the page goes on.
#ifndef TSQ_ENGINE_MACROS_ACTION_APP_HOST_H
#define TSQ_ENGINE_MACROS_ACTION_APP_HOST_H

#include <string>

namespace tsq {

class ActionMacro;

// The Action App branch of ActionMacro::Execute, parameter 1 naming the
// app. 0 on success, -1 on failure, -2 when the result's function chain
// replaced the page.
int RunActionApp(ActionMacro& macro);

// The library path of the app installed under `appName`; false (reported)
// when it is not installed.
bool FindActionAppLibrary(const std::string& appName, std::string* libraryPath);

// Has the host load the library and call DoAction, and acts on its return
// code. 0, -1 or -2 as RunActionApp.
int CallActionApp(ActionMacro& macro, const std::string& appName,
                  const std::string& libraryPath, const std::string& argument,
                  const char* templateFile);

}  // namespace tsq

#endif
