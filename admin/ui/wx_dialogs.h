// The configuration manager's dialogs on the desktop: wxWidgets message
// boxes, folder and file dialogs, and the data source list.
#ifndef TSQ_ADMIN_UI_WX_DIALOGS_H
#define TSQ_ADMIN_UI_WX_DIALOGS_H

#include <wx/wx.h>

#include <string>

#include "admin/model/user_dialogs.h"

namespace tsqadmin::ui {

// "Label|pattern|...||" (the filter form the pages use) in wxWidgets' form,
// without the closing "||".
wxString WxFilter(const std::string& filter);

class WxDialogs : public UserDialogs {
 public:
  // The dialogs are owned by `parent` once it exists (see SetParent).
  void SetParent(wxWindow* parent) { parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  bool ChooseFolder(const std::string& title, std::string* path) override;
  bool ChooseFile(const FileRequest& request, std::string* path) override;
  bool ChooseDataSource(const std::vector<std::string>& names, std::string* name) override;

 private:
  wxWindow* parent_ = nullptr;
};

}  // namespace tsqadmin::ui

#endif
