// The Database tab, and the list of installed data sources it opens.
#ifndef TSQ_ADMIN_UI_DB_PANEL_H
#define TSQ_ADMIN_UI_DB_PANEL_H

#include <string>
#include <vector>

#include "admin/model/db_page.h"
#include "admin/ui/page_panel.h"

namespace tsqadmin::ui {

// "Installed DataSources": a sorted list, OK and Cancel. OK with no name
// selected closes without a result, as Cancel does.
class DataSourceDialog : public wxDialog {
 public:
  DataSourceDialog(wxWindow* parent, const std::vector<std::string>& names);
  // The name picked; empty when none.
  std::string Picked() const { return picked_; }

 private:
  void Finish(int code);
  wxListBox* list_;
  std::string picked_;
};

class DBPanel : public PagePanel {
 public:
  DBPanel(wxWindow* parent, DBPage& page);
  void Activated() override;

 private:
  void ApplyEnabling();
  void Run(void (DBPage::*action)());
  DBPage& page_;
  wxRadioButton* odbc_;
  wxRadioButton* roveza_;
  std::vector<wxWindow*> odbcGroup_;
  std::vector<wxWindow*> serverGroup_;
};

}  // namespace tsqadmin::ui

#endif
