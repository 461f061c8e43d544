/*
 * Builds the Database tab and the dialog that lists installed data sources. The text boxes are
 * tied to DBPage fields by Attach. Each action first takes the boxes into the model, then lets the
 * model act, then shows the model again, so text typed but not yet saved survives a radio switch
 * or a Select button. The ODBC and ROVEZA radio buttons choose the mode, and the model decides
 * which of the two control groups is enabled; each group's windows are kept in a vector so that
 * they are enabled or disabled together.
 */
#include "admin/ui/db_panel.h"

#include "admin/ui/validators.h"

namespace tsqadmin::ui {

using names::Name;
using tsq::SettingId;

DataSourceDialog::DataSourceDialog(wxWindow* parent, const std::vector<std::string>& names)
    : wxDialog(parent, wxID_ANY, "Installed DataSources", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
  SetFont(PageFont());
  SetClientSize(ConvertDialogToPixels(wxSize(143, 142)));
  wxRect r = Dlu(this, 7, 7, 129, 107);
  // wxLB_SORT shows the names sorted, whatever order they come in.
  list_ = new wxListBox(this, wxID_ANY, r.GetPosition(), r.GetSize(), 0, nullptr,
                        wxLB_SORT | wxLB_SINGLE | wxLB_ALWAYS_SB);
  for (const std::string& name : names) list_->Append(wxString::FromUTF8(name.c_str()));
  wxButton* ok = AddButton(this, "OK", 7, 121, 50, 14, wxID_OK);
  AddButton(this, "Cancel", 86, 121, 50, 14, wxID_CANCEL);
  ok->SetDefault();
  // OK and a double click both end through Finish; Cancel keeps its standard wxID_CANCEL handling
  // and leaves picked_ empty.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_OK); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Finish(wxID_OK); });
}

void DataSourceDialog::Finish(int code) {
  int selected = list_->GetSelection();
  // No row selected: the dialog ends as if cancelled and picked_ stays empty.
  if (selected == wxNOT_FOUND) {
    EndModal(wxID_CANCEL);
    return;
  }
  picked_ = std::string(list_->GetString(selected).utf8_str());
  EndModal(code);
}

DBPanel::DBPanel(wxWindow* parent, DBPage& page) : PagePanel(parent), page_(page) {
  SizePage(this, 264, 173);
  wxRect r = Dlu(this, 14, 15, 36, 10);
  odbc_ = new wxRadioButton(this, wxID_ANY, "ODBC", r.GetPosition(), r.GetSize(), wxRB_GROUP);
  r = Dlu(this, 198, 15, 45, 10);
  roveza_ = new wxRadioButton(this, wxID_ANY, "ROVEZA", r.GetPosition(), r.GetSize());
  KeepTallEnough(odbc_);
  KeepTallEnough(roveza_);
  odbc_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    // The boxes are taken in before the mode changes; Activated then shows the values, both radio
    // buttons and the enabling again.
    TransferDataFromWindow();
    page_.ChooseOdbc();
    Activated();
  });
  roveza_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    TransferDataFromWindow();
    page_.ChooseRoveza();
    Activated();
  });

  // Each group vector holds the group box and its labels as well as the edits, so that the whole
  // group greys out together.
  odbcGroup_.push_back(AddGroup(this, "ODBC", 14, 26, 230, 30));
  odbcGroup_.push_back(AddLabel(this, "DataSource Name:", 19, 38, 62, 8));
  wxTextCtrl* source = AddEdit(this, Name(SettingId::DataSourceName), 83, 38, 88, 12);
  Attach(source, page.DataSourceName);
  odbcGroup_.push_back(source);
  wxButton* selectSource = AddButton(this, "Select", 179, 38, 38, 12);
  selectSource->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(&DBPage::SelectDataSource); });
  odbcGroup_.push_back(selectSource);

  serverGroup_.push_back(AddGroup(this, "DB Server", 14, 60, 229, 49));
  serverGroup_.push_back(AddLabel(this, "Hostname:", 27, 71, 35, 8));
  wxTextCtrl* host = AddEdit(this, Name(SettingId::ROVezaHost), 70, 71, 88, 12);
  Attach(host, page.ROVezaHost);
  serverGroup_.push_back(host);
  serverGroup_.push_back(AddLabel(this, "Port:", 171, 71, 16, 8));
  wxTextCtrl* port = AddEdit(this, Name(SettingId::ROVezaPort), 195, 71, 42, 12);
  Attach(port, page.ROVezaPort);
  serverGroup_.push_back(port);
  serverGroup_.push_back(AddLabel(this, "DB Type", 33, 88, 29, 8));
  wxTextCtrl* type = AddEdit(this, Name(SettingId::ROVezaType), 70, 88, 88, 12);
  Attach(type, page.ROVezaType);
  serverGroup_.push_back(type);

  AddLabel(this, "UserName:", 14, 113, 36, 8);
  Attach(AddEdit(this, Name(SettingId::SQLUserName), 54, 113, 98, 12), page.SQLUserName);
  AddLabel(this, "Password:", 14, 129, 34, 8);
  Attach(AddEdit(this, Name(SettingId::SQLPassword), 54, 130, 98, 12, wxTE_PASSWORD),
         page.SQLPassword);
  AddLabel(this, "Default DB Name:", 13, 147, 58, 8);
  Attach(AddEdit(this, Name(SettingId::DefaultDbase), 73, 147, 98, 12), page.DefaultDBase);
  wxButton* selectFile = AddButton(this, "Select", 183, 147, 38, 12);
  selectFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run(&DBPage::SelectDatabaseFile); });
  // Sets the radio buttons and the enabling from the values the model loaded.
  Activated();
}

void DBPanel::Activated() {
  TransferDataToWindow();
  // Both buttons are set explicitly, so that they match UseOdbc whichever one held the mark
  // before.
  odbc_->SetValue(page_.UseOdbc);
  roveza_->SetValue(!page_.UseOdbc);
  ApplyEnabling();
}

void DBPanel::ApplyEnabling() {
  for (wxWindow* window : odbcGroup_) window->Enable(page_.OdbcGroupEnabled());
  for (wxWindow* window : serverGroup_) window->Enable(page_.ServerGroupEnabled());
}

// A member pointer lets one helper serve both Select buttons with the same take-in, act,
// show-again order.
void DBPanel::Run(void (DBPage::*action)()) {
  TransferDataFromWindow();
  (page_.*action)();
  TransferDataToWindow();
}

}  // namespace tsqadmin::ui
