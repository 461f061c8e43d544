/*
 * Builds the General and System tabs. General makes four rows of label, edit box and Browse button
 * from a table, plus two check boxes. Each Browse runs a GeneralPage method through a member
 * pointer, between taking the boxes in and showing them again. System ties three edit boxes to
 * SystemPage; the password box is tied to AdminPassword, which starts empty.
 */
#include "admin/ui/general_panel.h"

#include "admin/ui/validators.h"

namespace tsqadmin::ui {

using names::Name;
using tsq::SettingId;

GeneralPanel::GeneralPanel(wxWindow* parent, GeneralPage& page) : PagePanel(parent), page_(page) {
  SizePage(this, 254, 135);
  struct Row {
    const char* label;
    const char* name;
    EditText* text;
    int editX, editY, buttonX, buttonY;
    void (GeneralPage::*browse)();
  };
  const Row rows[] = {
      {"Root Directory:", Name(SettingId::RootDir), &page.RootDir, 86, 12, 208, 10,
       &GeneralPage::BrowseRootDir},
      {"Log Directory:", Name(SettingId::LogDir), &page.LogDir, 86, 37, 208, 35,
       &GeneralPage::BrowseLogDir},
      {"Temp Directory:", Name(SettingId::TempDir), &page.TempDir, 87, 59, 209, 57,
       &GeneralPage::BrowseTempDir},
      {"Check File:", Name(SettingId::CheckFile), &page.CheckFile, 87, 84, 209, 81,
       &GeneralPage::BrowseCheckFile},
  };
  for (const Row& row : rows) {
    // The label ends 2 dialog units before its edit box: with editX 86 the label is 86 - 28 - 2 =
    // 56 units wide.
    AddLabel(this, row.label, 28, row.editY, row.editX - 28 - 2, 8);
    Attach(AddEdit(this, row.name, row.editX, row.editY, 102, 12), *row.text);
    wxButton* browse = AddButton(this, "Browse", row.buttonX, row.buttonY, 30, 14);
    // The member pointer is copied so that the lambda holds the pointer itself, since rows is
    // local to the constructor.
    auto action = row.browse;
    browse->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { Browse(action); });
  }
  Attach(AddCheck(this, "Absolute File References", 28, 110, 95, 10), page.AbsoluteFileRefs);
  Attach(AddCheck(this, "Maintain Macro Log", 160, 111, 79, 10), page.MacroLog);
  // Shows the loaded values at once; PagePanel::Activated shows them again each time the tab
  // becomes active.
  TransferDataToWindow();
}

void GeneralPanel::Browse(void (GeneralPage::*action)()) {
  // Text typed into any box is taken in first, so the browse action sees it and the transfer back
  // keeps it.
  TransferDataFromWindow();
  (page_.*action)();
  TransferDataToWindow();
}

SystemPanel::SystemPanel(wxWindow* parent, SystemPage& page) : PagePanel(parent) {
  SizePage(this, 276, 159);
  AddLabel(this, "Default Type:", 14, 13, 78, 8);
  Attach(AddEdit(this, Name(SettingId::DefaultType), 94, 13, 119, 12), page.DefaultType);
  AddLabel(this, "Max Loop:", 14, 32, 77, 8);
  Attach(AddEdit(this, Name(SettingId::MaxLoop), 93, 32, 28, 12), page.MaxLoop);
  AddLabel(this, "Web Based Password:", 14, 50, 77, 8);
  // wxTE_PASSWORD masks what is typed.
  Attach(AddEdit(this, Name(SettingId::AdminPassword), 93, 50, 108, 12, wxTE_PASSWORD),
         page.AdminPassword);
  TransferDataToWindow();
}

}  // namespace tsqadmin::ui
