// The configuration manager's sheet: the six tabs in order, OK, Cancel and
// an Apply button that stays disabled. OK takes the controls into the page
// models and closes the sheet unless an edited text is too long, in which
// case the sheet stays open on that page; the caller saves after OK.
#ifndef TSQ_ADMIN_UI_PROPERTY_SHEET_H
#define TSQ_ADMIN_UI_PROPERTY_SHEET_H

#include <wx/propdlg.h>

#include <vector>

#include "admin/model/config_sheet.h"
#include "admin/ui/page_panel.h"

namespace tsqadmin::ui {

class ConfigPropSheet : public wxPropertySheetDialog {
 public:
  explicit ConfigPropSheet(ConfigSheet& model);

  // The tab shown, 0 to 5.
  void SelectTab(size_t tab);
  PagePanel* CurrentPanel();

 private:
  void OnOk(wxCommandEvent& event);
  ConfigSheet& model_;
  std::vector<PagePanel*> panels_;
};

}  // namespace tsqadmin::ui

#endif
