/*
 * Backs the dialog interface with wxWidgets. Messages appear in a box under the sheet caption. The
 * pickers return false on cancel and write the UTF-8 result only on success.
 */
#include "admin/ui/wx_dialogs.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "admin/model/config_sheet.h"
#include "admin/ui/db_panel.h"

namespace tsqadmin::ui {

wxString WxFilter(const std::string& filter) {
  std::string text = filter;
  while (!text.empty() && text.back() == '|') text.pop_back();
  return wxString::FromUTF8(text.c_str());
}

void WxDialogs::ShowMessage(const std::string& text) {
  wxMessageBox(wxString::FromUTF8(text.c_str()), kSheetCaption, wxOK, parent_);
}

bool WxDialogs::ChooseFolder(const std::string& title, std::string* path) {
  wxDirDialog dialog(parent_, wxString::FromUTF8(title.c_str()), wxEmptyString,
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  *path = std::string(dialog.GetPath().utf8_str());
  return true;
}

bool WxDialogs::ChooseFile(const FileRequest& request, std::string* path) {
  // An empty title falls back to wxWidgets' default file prompt.
  wxString title = request.title.empty() ? wxString(wxFileSelectorPromptStr)
                                         : wxString::FromUTF8(request.title.c_str());
  wxFileDialog dialog(parent_, title, wxEmptyString, wxEmptyString, WxFilter(request.filter),
                      wxFD_OPEN);
  if (dialog.ShowModal() != wxID_OK) return false;
  // The extension is added only when the name has none and no file of that exact name exists, so
  // an existing extensionless file is kept.
  wxString chosen = dialog.GetPath();
  // A name typed without an extension takes the default one.
  if (!request.defaultExtension.empty() && wxFileName(chosen).GetExt().empty() &&
      !wxFileName::FileExists(chosen))
    chosen += "." + wxString::FromUTF8(request.defaultExtension.c_str());
  *path = std::string(chosen.utf8_str());
  return true;
}

bool WxDialogs::ChooseDataSource(const std::vector<std::string>& names, std::string* name) {
  DataSourceDialog dialog(parent_, names);
  // An OK with nothing picked counts as cancelled.
  if (dialog.ShowModal() != wxID_OK || dialog.Picked().empty()) return false;
  *name = dialog.Picked();
  return true;
}

}  // namespace tsqadmin::ui
