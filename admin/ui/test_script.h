// Driving the configuration manager without a person, for its end-to-end
// test under a virtual X server. Only active when TSQADMIN_TEST_STEPS is
// set; then message boxes are not shown but appended, one per line, to the
// file named by TSQADMIN_TEST_MESSAGES, and pickers are cancelled.
//
// TSQADMIN_TEST_STEPS is a list of steps separated by ";", run one after
// another once the sheet is shown:
//   tab:N             show tab N (0 to 5)
//   shot:PATH         save a PNG of the sheet (ImageMagick's import)
//   text:NAME=TEXT    type TEXT into the current tab's box for value NAME
//   click:LABEL       click the current tab's check box or button LABEL
//   pick:TEXT         select the entry TEXT in the current tab's lists
//   ok | cancel       press OK or Cancel
#ifndef TSQ_ADMIN_UI_TEST_SCRIPT_H
#define TSQ_ADMIN_UI_TEST_SCRIPT_H

#include <wx/wx.h>

#include <string>
#include <vector>

#include "admin/model/user_dialogs.h"
#include "admin/ui/property_sheet.h"

namespace tsqadmin::ui {

class RecordingDialogs : public UserDialogs {
 public:
  explicit RecordingDialogs(std::string file) : file_(std::move(file)) {}
  void ShowMessage(const std::string& text) override;
  bool ChooseFolder(const std::string&, std::string*) override { return false; }
  bool ChooseFile(const FileRequest&, std::string*) override { return false; }
  bool ChooseDataSource(const std::vector<std::string>&, std::string*) override { return false; }

 private:
  std::string file_;
};

class TestScript : public wxEvtHandler {
 public:
  TestScript(ConfigPropSheet& sheet, const std::string& steps);
  void Start();

 private:
  void RunNext();
  void Step(const std::string& step);
  ConfigPropSheet& sheet_;
  std::vector<std::string> steps_;
  size_t next_ = 0;
  wxTimer timer_;
};

}  // namespace tsqadmin::ui

#endif
