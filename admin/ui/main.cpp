// tsqadmin, the configuration manager: one modal property sheet over the
// store's configuration and Action Apps; the program ends when it closes.
//
//   tsqadmin                   the sheet
//   tsqadmin --run-setup PATH  (internal) loads and releases an app's setup
//                              library in a process of its own
#include <wx/wx.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "admin/model/config_sheet.h"
#include "admin/ui/property_sheet.h"
#include "admin/ui/test_script.h"
#include "admin/ui/wx_dialogs.h"
#include "platform/child_process.h"
#include "platform/odbc_sources.h"
#include "platform/store.h"

namespace tsqadmin::ui {

class ConfigManagerApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  // The sheet runs modally; there is no main loop after it.
  int OnRun() override;
};

int ConfigManagerApp::OnRun() {
  const char* steps = std::getenv("TSQADMIN_TEST_STEPS");
  const char* messages = std::getenv("TSQADMIN_TEST_MESSAGES");
  WxDialogs desktop;
  std::unique_ptr<RecordingDialogs> recording;
  UserDialogs* dialogs = &desktop;
  if (steps && *steps) {
    recording = std::make_unique<RecordingDialogs>(messages ? messages : "/dev/null");
    dialogs = recording.get();
  }
  ChildSetupRunner runner(platform::OwnProgramPath());
  // The pages load here, before the sheet is shown.
  ConfigSheet model(platform::ProcessStore(), *dialogs, runner, platform::ListDataSources);
  ConfigPropSheet sheet(model);
  desktop.SetParent(&sheet);
  SetTopWindow(&sheet);
  std::unique_ptr<TestScript> script;
  if (steps && *steps) {
    script = std::make_unique<TestScript>(sheet, steps);
    script->Start();
  }
  if (sheet.ShowModal() == wxID_OK) model.SaveAll();
  desktop.SetParent(nullptr);
  return 0;
}

}  // namespace tsqadmin::ui

wxIMPLEMENT_APP_NO_MAIN(tsqadmin::ui::ConfigManagerApp);

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == tsqadmin::ChildSetupRunner::kOption)
    return tsqadmin::RunSetupLibrary(argv[2]);
  return wxEntry(argc, argv);
}
