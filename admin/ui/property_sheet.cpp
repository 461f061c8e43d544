#include "admin/ui/property_sheet.h"

#include <wx/bookctrl.h>

#include <algorithm>

#include "admin/ui/actapp_panel.h"
#include "admin/ui/db_panel.h"
#include "admin/ui/debug_panel.h"
#include "admin/ui/general_panel.h"

namespace tsqadmin::ui {

ConfigPropSheet::ConfigPropSheet(ConfigSheet& model) : model_(model) {
  SetFont(PageFont());
  Create(nullptr, wxID_ANY, kSheetCaption);
  CreateButtons(wxOK | wxCANCEL | wxAPPLY);
  // No page ever marks itself changed: OK is the only way to save.
  if (wxWindow* apply = FindWindow(wxID_APPLY)) apply->Disable();

  wxBookCtrlBase* book = GetBookCtrl();
  book->SetFont(PageFont());
  panels_ = {
      new GeneralPanel(book, model.general),   new SystemPanel(book, model.system),
      new DBPanel(book, model.database),       new DebugPanel(book, model.debugging),
      new SecurityPanel(book, model.security), new ActAppPanel(book, model.actionApps),
  };
  const char* titles[] = {"General", "System", "Database", "Debugging", "Security", "Action Apps"};
  int tabsWidth = 0;
  // Tab titles are drawn in the desktop's own font, not the pages' one.
  wxFont titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  for (size_t i = 0; i < panels_.size(); ++i) {
    book->AddPage(panels_[i], titles[i], i == 0);
    // Room for every tab's title, so that no tab hides behind scroll arrows.
    int width = 0, height = 0;
    book->GetTextExtent(titles[i], &width, &height, nullptr, nullptr, &titleFont);
    tabsWidth += width + book->FromDIP(36);
  }
  book->SetMinSize(wxSize(std::max(book->GetBestSize().GetWidth(), tabsWidth), -1));
  LayoutDialog();

  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
    int old = e.GetOldSelection();
    if (old >= 0 && static_cast<size_t>(old) < panels_.size()) panels_[old]->Deactivated();
    e.Skip();
  });
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    int now = e.GetSelection();
    if (now >= 0 && static_cast<size_t>(now) < panels_.size()) panels_[now]->Activated();
    e.Skip();
  });
  Bind(wxEVT_BUTTON, &ConfigPropSheet::OnOk, this, wxID_OK);
}

void ConfigPropSheet::SelectTab(size_t tab) {
  if (tab >= panels_.size()) return;
  // ChangeSelection sends no events: the panels are told here.
  CurrentPanel()->Deactivated();
  GetBookCtrl()->ChangeSelection(tab);
  CurrentPanel()->Activated();
}

PagePanel* ConfigPropSheet::CurrentPanel() {
  int now = GetBookCtrl()->GetSelection();
  return panels_[now < 0 ? 0 : now];
}

void ConfigPropSheet::OnOk(wxCommandEvent&) {
  // Every page's controls into its model: a page never opened still shows
  // what it loaded, so taking it changes nothing.
  for (PagePanel* panel : panels_) panel->Deactivated();
  int refused = model_.RefuseTooLong();
  if (refused >= 0) {
    SelectTab(static_cast<size_t>(refused));
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace tsqadmin::ui
