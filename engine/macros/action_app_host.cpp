#include "engine/macros/action_app_host.h"

#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/functions/variable_store.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/action_macro.h"
#include "engine/macros/host_protocol.h"
#include "engine/macros/library_host.h"
#include "platform/files.h"
#include "platform/frame_channel.h"
#include "platform/store.h"
#include "tessarine/action_app.h"

namespace tsq {

namespace {

constexpr const char* kActionAppsKey = "SOFTWARE\\Tessarine\\Action Apps";
constexpr const char* kInstalledKey = "SOFTWARE\\Tessarine\\Action Apps\\Installed";
// The key name and the library path are read into buffers of this size.
constexpr size_t kStoreTextSize = 256;
// The longest answer: the result and message buffers with their lengths.
constexpr size_t kMaxAnswer = TSQ_ACTION_APP_RESULT_SIZE + TSQ_ACTION_APP_MESSAGE_SIZE + 64;

// What the host answered for one call.
struct AppAnswer {
  ActionOutcome outcome = ActionOutcome::kCalled;
  int code = 0;
  std::string result, message;
};

// Hand-over point: the app runs in the library host, and only there.
// Anything the app may read of this request's state (its template variables
// in the store) must be written to the store first, before the disconnect
// below, and anything it changed read back after the call. False when the
// host could not give an answer (*how then says how it ended).
bool CallInHost(platform::FrameChannel& host, const std::string& libraryPath,
                const std::string& argument, const char* templateFile, AppAnswer* answer,
                std::string* how) {
  platform::FrameWriter out;
  out.Text(libraryPath)
      .Number(templateFile ? 1 : 0)
      .Text(templateFile ? templateFile : "")
      .Text(argument);
  // The app may read or change this request's variables in the store: they
  // are written before the engine lets go of its connection.
  WriteThroughRequestVariables();
  // An app reads the store with its own copy of SQLite; the engine's
  // connection is closed meanwhile so that the two never share (and drop)
  // each other's file locks. It opens again on the next use.
  platform::ProcessStore().Disconnect();
  uint8_t type = 0;
  std::string payload;
  bool answered =
      out.payload().size() <= kMaxHostRequest && host.Send(kActionCall, out.payload()) &&
      host.Receive(&type, &payload, kMaxAnswer) == platform::FrameChannel::ReadResult::kFrame &&
      type == kActionResult;
  ReadBackRequestVariables();
  if (answered) {
    platform::FrameReader in(payload);
    answer->outcome = static_cast<ActionOutcome>(in.Number());
    answer->code = static_cast<int>(in.Signed());
    answer->result = in.Text();
    answer->message = in.Text();
    answered = in.done();
  }
  if (!answered) *how = LibraryHostLost();
  return answered;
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
  std::string why;
  platform::FrameChannel* host = LibraryHostChannel(&why);
  if (!host) {
    ReportError(2, "ACTION:%s: The library host cannot be started: %s", appName.c_str(),
                why.c_str());
    return -1;
  }
  AppAnswer answer;
  std::string how;
  if (!CallInHost(*host, libraryPath, argument, templateFile, &answer, &how)) {
    // The app crashed (or ended its process): only the host went with it.
    ReportError(2, "Action App %s ended abnormally (%s)", appName.c_str(), how.c_str());
    return -1;
  }
  if (answer.outcome == ActionOutcome::kNotLoaded) {
    ReportError(2, "Unable to load %s", libraryPath.c_str());
    return -1;
  }
  if (answer.outcome != ActionOutcome::kCalled) {
    ReportError(2,
                "Unable to call %s's DoAction() function, make sure the Action App is "
                "correctly installed",
                libraryPath.c_str());
    return -1;
  }
  auto writeResult = [&]() -> int {
    if (!macro.HasFunctionText()) return macro.WriteOutput(answer.result) == 0 ? 0 : -1;
    FunctionChain chain(&macro, macro.FunctionText(), answer.result, "");
    int status = chain.Run();
    // A CHECK that replaced the page stops the run.
    if (status == -2) return -2;
    return status == 0 ? 0 : -1;
  };
  switch (answer.code) {
    case ActionAppFailed:
      ReportError(2, "ACTTION:%s processed and returned: %s", appName.c_str(),
                  answer.message.c_str());
      return -1;
    case ActionAppDone:
      return 0;
    case ActionAppOutput:
      return writeResult();
    case ActionAppOutputWithMessage:
      ReportError(2, "ACTTION:%s processed and returned: %s", appName.c_str(),
                  answer.message.c_str());
      return writeResult() == -2 ? -2 : -1;
    default:
      ReportError(2, "ACTION:%s returned an unrecognized return code", appName.c_str());
      return -1;
  }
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
