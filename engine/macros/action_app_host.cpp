#include "engine/macros/action_app_host.h"

#include <memory>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/functions/variable_store.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/action_macro.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/store.h"
#include "tessarine/action_app.h"

namespace tsq {

namespace {

constexpr const char* kActionAppsKey = "SOFTWARE\\Tessarine\\Action Apps";
constexpr const char* kInstalledKey = "SOFTWARE\\Tessarine\\Action Apps\\Installed";
// The key name and the library path are read into buffers of this size.
constexpr size_t kStoreTextSize = 256;

// Hand-over point: the app runs here, and only here. Anything the app may
// read of this request's state (its template variables in the store) must
// be written to the store first, before the disconnect below, and anything
// it changed read back after DoAction returns.
int InvokeDoAction(DoActionFunction doAction, char* argument, const char* templateFile,
                   char* result, char* message) {
  // The app may read or change this request's variables in the store: they
  // are written before the engine lets go of its connection.
  WriteThroughRequestVariables();
  // An app reads the store with its own copy of SQLite; the engine's
  // connection is closed meanwhile so that the two never share (and drop)
  // each other's file locks. It opens again on the next use.
  platform::ProcessStore().Disconnect();
  int code = doAction(argument, templateFile, result, message);
  ReadBackRequestVariables();
  return code;
}

}  // namespace

bool FindActionAppLibrary(const std::string& appName, std::string* libraryPath) {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey installed;
  if (!store.OpenKey(platform::Hive::LocalMachine, kInstalledKey, &installed)) {
    ReportError(2, "Unable to open Action Apps registry");
    return false;
  }
  std::string keyName;
  if (!store.QueryValue(installed, appName, &keyName, kStoreTextSize)) {
    ReportError(2, "Make sure %s is installed ", appName.c_str());
    return false;
  }
  std::string keyPath = std::string(kActionAppsKey) + "\\" + keyName;
  platform::StoreKey appKey;
  if (!store.OpenKey(platform::Hive::LocalMachine, keyPath, &appKey)) {
    ReportError(2, "Unable to open %s ", keyPath.c_str());
    return false;
  }
  if (!store.QueryValue(appKey, "App", libraryPath, kStoreTextSize)) {
    ReportError(2, "Unable to find %s's Dll", appName.c_str());
    return false;
  }
  return true;
}

int CallActionApp(ActionMacro& macro, const std::string& appName,
                  const std::string& libraryPath, const std::string& argument,
                  const char* templateFile) {
  platform::SharedLibrary library;
  if (!library.Load(libraryPath)) {
    ReportError(2, "Unable to load %s", libraryPath.c_str());
    return -1;
  }
  auto doAction = reinterpret_cast<DoActionFunction>(library.Find("DoAction"));
  if (!doAction) {
    ReportError(2,
                "Unable to call %s's DoAction() function, make sure the Action App is "
                "correctly installed",
                libraryPath.c_str());
    return -1;
  }
  // The app may change its argument in place: it gets its own copy.
  std::unique_ptr<char[]> arg(new char[argument.size() + 1]);
  argument.copy(arg.get(), argument.size());
  arg[argument.size()] = '\0';
  std::unique_ptr<char[]> message(new char[TSQ_ACTION_APP_MESSAGE_SIZE]());
  std::unique_ptr<char[]> result(new char[TSQ_ACTION_APP_RESULT_SIZE]());

  int code = InvokeDoAction(doAction, arg.get(), templateFile, result.get(), message.get());

  // The buffers end with a zero whatever the app wrote into them.
  message[TSQ_ACTION_APP_MESSAGE_SIZE - 1] = '\0';
  result[TSQ_ACTION_APP_RESULT_SIZE - 1] = '\0';
  auto writeResult = [&]() -> int {
    if (!macro.HasFunctionText()) return macro.WriteOutput(result.get()) == 0 ? 0 : -1;
    FunctionChain chain(&macro, macro.FunctionText(), result.get(), "");
    int status = chain.Run();
    // A CHECK that replaced the page stops the run.
    if (status == -2) return -2;
    return status == 0 ? 0 : -1;
  };
  int status;
  switch (code) {
    case ActionAppFailed:
      ReportError(2, "ACTTION:%s processed and returned: %s", appName.c_str(), message.get());
      status = -1;
      break;
    case ActionAppDone:
      status = 0;
      break;
    case ActionAppOutput:
      status = writeResult();
      break;
    case ActionAppOutputWithMessage:
      ReportError(2, "ACTTION:%s processed and returned: %s", appName.c_str(), message.get());
      status = writeResult() == -2 ? -2 : -1;
      break;
    default:
      ReportError(2, "ACTION:%s returned an unrecognized return code", appName.c_str());
      status = -1;
      break;
  }
  // The result is written before the library is released.
  result.reset();
  message.reset();
  library.Release();
  return status;
}

int RunActionApp(ActionMacro& macro) {
  const std::string appName = macro.Params[1];
  std::string libraryPath;
  if (!FindActionAppLibrary(appName, &libraryPath)) return -1;

  // Declared before the call so that it is deleted after the library is
  // released, whatever the return code.
  platform::TempFile templateFile;
  bool renderFailed = false;
  if (!macro.Params[3].empty()) {
    // A failed rendering fails the macro, but the app is still called.
    if (macro.PrepareTemplateFile(&templateFile, "AcApp-Template-", ".tsq")) {
      renderFailed = macro.FileWrite() != 0;
    } else {
      ReportError(2,
                  "Output File Not Found, looking for %s, make sure the directory listed exists",
                  gConfig.TempDir.c_str());
      renderFailed = true;
    }
  }
  int status = CallActionApp(macro, appName, libraryPath, macro.Params[2],
                             templateFile.path().empty() ? nullptr : templateFile.path().c_str());
  if (status == -2) return -2;
  return status == 0 && !renderFailed ? 0 : -1;
}

}  // namespace tsq
